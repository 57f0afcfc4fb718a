// Copies of one small mesh are drawn as one mesh whose buffers live from frame to frame (only
// the matrices of copies that moved are sent again). The picture after copies moved, came,
// went and changed colour must be the one a renderer that never saw the earlier frames draws.
// Off-screen, skipped where no GL context can be made.

#include "engine/gl/MeshCopies.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/geometry/Mesh.h"
#include "engine/gl/Renderer.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/OffscreenGl.h"

namespace {

constexpr int kSide = 96;

// A row of squares sharing one mesh and one material, seen from the front.
struct Row {
    engine::Engine engine;
    std::unique_ptr<engine::Window> window;
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<engine::GameObject*> squares;
    engine::Color32 color{230, 40, 40, 255};

    std::string open() {
        engine.registerScene(0, [](engine::Scene&) {});
        engine.loadSceneNow(0);
        engine::WindowOptions options;
        options.width = options.height = kSide;
        options.multisample = 0;
        std::string error;
        window = engine::Window::open(engine, options, error);
        if (!window) return error;
        engine::GameObject& eye = engine.scene().createObject("Camera");
        eye.transform().setPosition({0.0f, 0.0f, -10.0f});
        auto& camera = eye.addComponent<engine::Camera>();
        camera.setOrthographic(true);
        camera.setOrthographicSize(6.0f);
        mesh = std::make_shared<engine::Mesh>(
            engine::Mesh::grid("Square", glm::vec3(-0.4f, -0.4f, 0.0f), glm::vec2(0.8f), 1, 1));
        paint(color);
        return {};
    }
    void paint(engine::Color32 c) {
        color = c;
        mesh->setColors(std::vector<engine::Color32>(4, c));
    }
    void add(glm::vec2 at) {
        engine::GameObject& o = engine.scene().createObject("Square");
        o.transform().setPosition({at, 0.0f});
        o.addComponent<engine::MeshFilter>().setSharedMesh(mesh);
        o.addComponent<engine::MeshRenderer>(engine::Material{});
        squares.push_back(&o);
    }
    std::vector<std::uint8_t> frame() {
        engine.runFrame(1.0f / 60.0f);
        std::vector<std::uint8_t> rgba(kSide * kSide * 4);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
};

class MeshCopiesTest : public testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_OFFSCREEN_GL(); }
};

TEST_F(MeshCopiesTest, OnlySmallMeshesDrawnMoreThanOnceAreRepeated) {
    const engine::Mesh small = engine::Mesh::box("Small", glm::vec3(1.0f));
    const engine::Mesh large =
        engine::Mesh::grid("Large", glm::vec3(0.0f), glm::vec2(1.0f), 20, 20);  // 441 vertices
    EXPECT_FALSE(engine::MeshCopies::suits(small, 1));
    EXPECT_TRUE(engine::MeshCopies::suits(small, 2));
    EXPECT_FALSE(engine::MeshCopies::suits(large, 50));
}

TEST_F(MeshCopiesTest, APictureAfterChangesIsTheOneDrawnFresh) {
    // Each step changes the row and a frame is drawn; every such frame is compared with the
    // same row drawn by a renderer of its own.
    struct Step {
        const char* what;
        void (*change)(Row&);
    };
    const Step steps[] = {
        {"one copy moves up",
         [](Row& r) {
             r.squares[2]->transform().setPosition({-1, 3, 0});
         }},
        {"one copy more",
         [](Row& r) {
             r.add({4.0f, -1.0f});
         }},
        {"the first copy goes",
         [](Row& r) {
             r.engine.scene().destroyImmediate(*r.squares.front());
             r.squares.erase(r.squares.begin());
         }},
        {"more copies than the buffers have room for",
         [](Row& r) {
             for (int i = 0; i < 9; ++i) r.add({-4.5f + static_cast<float>(i), -3.0f});
         }},
        {"the mesh turns blue",
         [](Row& r) {
             r.paint({40, 40, 230, 255});
         }},
        {"the last copy moves down",
         [](Row& r) {
             r.squares.back()->transform().setPosition({0, -5, 0});
         }},
    };
    struct Shot {
        std::vector<glm::vec3> places;
        engine::Color32 color;
        std::vector<std::uint8_t> picture;
    };
    std::vector<Shot> shots;
    {
        Row changed;
        ASSERT_EQ(changed.open(), "");
        for (int i = 0; i < 5; ++i) changed.add({-2.0f + static_cast<float>(i), 0.0f});
        changed.frame();
        for (const Step& step : steps) {
            step.change(changed);
            Shot shot{{}, changed.color, changed.frame()};
            for (engine::GameObject* o : changed.squares)
                shot.places.push_back(o->transform().position());
            shots.push_back(std::move(shot));
        }
    }
    for (std::size_t s = 0; s < shots.size(); ++s) {
        Row fresh;
        ASSERT_EQ(fresh.open(), "");
        fresh.paint(shots[s].color);
        for (glm::vec3 p : shots[s].places) fresh.add(glm::vec2(p));
        const std::vector<std::uint8_t> expected = fresh.frame();
        const std::vector<std::uint8_t>& seen = shots[s].picture;
        ASSERT_EQ(seen.size(), expected.size());
        std::size_t differing = 0, shown = 0;
        for (std::size_t i = 0; i < expected.size(); i += 4) {
            differing +=
                std::abs(seen[i] - expected[i]) > 2 || std::abs(seen[i + 2] - expected[i + 2]) > 2;
            shown += std::max(expected[i], expected[i + 2]) > 150;
        }
        EXPECT_EQ(differing, 0u) << "after: " << steps[s].what;
        // Every square, about 6 x 6 pixels: the picture shows them.
        EXPECT_GT(shown, shots[s].places.size() * 25) << "after: " << steps[s].what;
    }
}

TEST_F(MeshCopiesTest, APathWhoseFirstPointGoesEveryFrameKeepsOneSetOfBuffers) {
    // Every copy has a material of its own, as a path's points have: the batch's first
    // material changes every frame, its buffers must not.
    Row path;
    ASSERT_EQ(path.open(), "");
    for (int i = 0; i < 40; ++i) path.add({-4.0f + 0.2f * static_cast<float>(i), 0.0f});
    path.frame();
    const std::size_t held = path.engine.findService<engine::Renderer>()->lastFrame().copiesBytes;
    ASSERT_GT(held, 0u);
    for (int frame = 0; frame < 60; ++frame) {
        path.engine.scene().destroyImmediate(*path.squares.front());
        path.squares.erase(path.squares.begin());
        path.add({-4.0f + 0.2f * static_cast<float>(frame % 40), 1.0f});
        path.frame();
    }
    EXPECT_EQ(path.engine.findService<engine::Renderer>()->lastFrame().copiesBytes, held);
}

}  // namespace
