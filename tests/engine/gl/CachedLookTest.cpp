// A cached look drawn by the renderer in an off-screen window: what the cache holds follows the
// mesh's colours however the camera moves. Skipped where no OpenGL context can be made (leak
// checks in this program are set in GpuTextureTest.cpp).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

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

// The vertex colours, filtered, kept in the cache; the frame reads them back.
const char* const kCached = R"(
in vec3 vLocal;
void main() { fragColor = vec4(texture(uVertexColorMap, vertexColorMapUv(vLocal.xy)).rgb, 1.0); }
)";
const char* const kFrame = R"(
out vec4 fragColor;
void main() { fragColor = lookCache(vLocal.xy); }
)";

// A 6 x 6 white grid (a vertex every half unit) in the plane z = 0, under an orthographic
// camera rolled by 45 degrees that sees 10 x 10 units of it on a square screen.
class CachedLook : public testing::Test {
protected:
    static constexpr int kSide = 128;  // the screen, in pixels

    void SetUp() override {
        SKIP_WITHOUT_OFFSCREEN_GL();
        testing_support::addMapLook(engine_, "marks", kFrame, kCached);
        ground_ = testing_support::whiteGrid("ground", {-3.0f, -3.0f, 0.0f}, {6.0f, 6.0f}, 12);
        engine_.registerScene(0, [this](engine::Scene& s) {
            camera_ =
                &testing_support::addGridView(s, ground_, "marks", 5.0f, glm::pi<float>() / 4);
        });
        engine_.loadSceneNow(0);
        std::string error;
        window_ = testing_support::openReadingWindow(engine_, kSide, {kSide / 2, kSide / 2, 1, 1},
                                                     centre_.data(), error);
        ASSERT_TRUE(window_) << error;
    }

    // Camera-space (x, y) of the grid's centre, in units: (0, 0) puts it mid-screen.
    void lookFrom(glm::vec2 gridAt) {
        const glm::quat q = camera_->transform().rotation();
        const glm::vec3 right = q * glm::vec3(1, 0, 0), up = q * glm::vec3(0, 1, 0);
        camera_->transform().setPosition(glm::vec3(0, 0, 10) - gridAt.x * right - gridAt.y * up);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(window_->step());
    }
    // Darkens the vertices around the grid's centre.
    void mark() {
        for (int y = 5; y <= 7; ++y)
            for (int x = 5; x <= 7; ++x)
                ground_->setColor(static_cast<std::size_t>(y * 13 + x), {0, 0, 0, 255});
    }

    engine::Engine engine_;
    std::shared_ptr<engine::Mesh> ground_;
    engine::Camera* camera_ = nullptr;
    std::unique_ptr<engine::Window> window_;
    std::array<std::uint8_t, 4> centre_{};
};

// Off beside a corner of the screen, the grid's bounds still meet the view (the renderer
// takes it) while no texel of it is seen (the cache has nothing to draw): the marks made
// there must still reach the cache once the grid is seen again.
TEST_F(CachedLook, MarksMadeWhileTheGridIsOutOfViewShowWhenItComesBack) {
    lookFrom({0, 0});
    frames(3);
    ASSERT_GT(centre_[0], 200) << "the grid starts white";
    lookFrom({8, 8});
    mark();
    frames(1);
    lookFrom({0, 0});
    for (int i = 0; i < 12; ++i) {  // before and after the cache takes the marks in
        frames(1);
        EXPECT_LT(centre_[0], 60) << "frame " << i << " after the grid came back";
    }
}

}  // namespace
