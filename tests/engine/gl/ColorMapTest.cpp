// A grid's vertex colour map, drawn by the renderer in an off-screen window, shows the mesh's
// colours of the moment on every frame, whichever of its copies the frame reads: changes made
// one frame after another, a frame without changes and a change of every colour at once.
// Skipped where no OpenGL context can be made.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/gl/Gl.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Looks.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/GridView.h"
#include "tests/support/OffscreenGl.h"

namespace {

// The map's colour at each point, unlit.
const char* const kMapLook = R"(
in vec3 vLocal;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uVertexColorMap, vertexColorMapUv(vLocal.xy)).rgb, 1.0); }
)";

constexpr int kSide = 128;   // the screen, in pixels
constexpr int kColumns = 3;  // cells of the grid a side: 4 x 4 vertices, 32 pixels apart
constexpr engine::Color32 kWhite{255, 255, 255, 255};
constexpr engine::Color32 kRed{255, 0, 0, 255};
constexpr engine::Color32 kBlue{0, 0, 255, 255};

class ColorMap : public testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_OFFSCREEN_GL();
        testing_support::addMapLook(engine_, "map", kMapLook);
        grid_ = testing_support::whiteGrid("grid", {-1.5f, -1.5f, 0.0f}, {3.0f, 3.0f}, kColumns);
        engine_.registerScene(0, [this](engine::Scene& s) {
            camera_ = &testing_support::addGridView(s, grid_, "map", 2.0f);
            camera_->transform().setPosition({0.0f, 0.0f, 10.0f});
        });
        engine_.loadSceneNow(0);
        std::string error;
        window_ = testing_support::openReadingWindow(engine_, kSide, {0, 0, kSide, kSide},
                                                     screen_.data(), error);
        ASSERT_TRUE(window_) << error;
    }

    // The pixel under each vertex (a pixel toward the middle, for those on the grid's edge),
    // as the last frame drew it.
    engine::Color32 shown(std::size_t vertex) const {
        const glm::vec4 clip = camera_->projection() * camera_->view() *
                               glm::vec4(grid_->vertices()[vertex] * 0.97f, 1.0f);
        const glm::vec2 at = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * float(kSide);
        const int x = std::min(kSide - 1, std::max(0, static_cast<int>(at.x)));
        const int y = std::min(kSide - 1, std::max(0, static_cast<int>(at.y)));
        const std::uint8_t* p = &screen_[(static_cast<std::size_t>(y) * kSide + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    engine::Engine engine_;
    std::shared_ptr<engine::Mesh> grid_;
    engine::Camera* camera_ = nullptr;
    std::unique_ptr<engine::Window> window_;
    std::vector<std::uint8_t> screen_ = std::vector<std::uint8_t>(kSide * kSide * 4);
};

TEST_F(ColorMap, EveryFrameShowsTheColoursOfThatFrame) {
    // What is done to the mesh before each frame: a vertex turned red, nothing, or every
    // colour set at once (the expected ones, with the last vertex blue).
    enum class Step { Red, Nothing, All };
    struct Case {
        Step step;
        std::size_t vertex;
    };
    const Case steps[] = {{Step::Red, 0},     {Step::Red, 5}, {Step::Red, 10}, {Step::Nothing, 0},
                          {Step::Red, 15},    {Step::Red, 3}, {Step::All, 0},  {Step::Red, 12},
                          {Step::Nothing, 0}, {Step::Red, 6}, {Step::Red, 9},  {Step::Red, 1}};
    std::vector<engine::Color32> expected(grid_->vertexCount(), kWhite);
    ASSERT_TRUE(window_->step());
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Case& c = steps[i];
        if (c.step == Step::Red) {
            grid_->setColor(c.vertex, kRed);
            expected[c.vertex] = kRed;
        } else if (c.step == Step::All) {
            expected.back() = kBlue;
            grid_->setColors(expected);
        }
        ASSERT_TRUE(window_->step());
        for (std::size_t v = 0; v < expected.size(); ++v) {
            const engine::Color32 got = shown(v);
            const auto near = [](std::uint8_t a, std::uint8_t b) {
                return std::abs(a - b) < 48;
            };
            EXPECT_TRUE(near(got.r, expected[v].r) && near(got.g, expected[v].g) &&
                        near(got.b, expected[v].b))
                << "frame " << i << ", vertex " << v << ": shows " << int(got.r) << ","
                << int(got.g) << "," << int(got.b) << ", expected " << int(expected[v].r) << ","
                << int(expected[v].g) << "," << int(expected[v].b);
        }
    }
}

}  // namespace
