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

// With an orthographic size of 6 the view is 12 units high, so 96 pixels give 8 pixels to a unit,
// and a square of 0.8 is 6.4 pixels wide.
constexpr int kSide = 96;

// A row of squares sharing one mesh and one material, seen from the front.
struct Row {
    // Declared before the window, so that it is destroyed after the window that was opened on it.
    engine::Engine engine;
    std::unique_ptr<engine::Window> window;
    std::shared_ptr<engine::Mesh> mesh;
    // Not owned: the scene holds the objects. A test that destroys one must also take its pointer
    // out of here, or the next use of the list reads a dead object.
    std::vector<engine::GameObject*> squares;
    engine::Color32 color{230, 40, 40, 255};

    // Returns an empty string on success, else the window's error; nothing else in the row may be
    // used before it has succeeded. The scene is loaded first because the camera is created in it.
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
        // One colour for each of the four vertices of the 1 x 1 grid. All squares share this mesh,
        // so one call recolours the whole row.
        mesh->setColors(std::vector<engine::Color32>(4, c));
    }
    void add(glm::vec2 at) {
        engine::GameObject& o = engine.scene().createObject("Square");
        o.transform().setPosition({at, 0.0f});
        o.addComponent<engine::MeshFilter>().setSharedMesh(mesh);
        o.addComponent<engine::MeshRenderer>(engine::Material{});
        squares.push_back(&o);
    }
    // Runs one frame and reads it back as 96 x 96 x 4 = 36864 bytes, four to a pixel, the bottom
    // row first.
    std::vector<std::uint8_t> frame() {
        engine.runFrame(1.0f / 60.0f);
        std::vector<std::uint8_t> rgba(kSide * kSide * 4);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
};

class MeshCopiesTest : public testing::Test {
protected:
    // A skip during SetUp keeps the test body from running, so no test has to ask for a context
    // itself.
    void SetUp() override { SKIP_WITHOUT_OFFSCREEN_GL(); }
};

TEST_F(MeshCopiesTest, OnlySmallMeshesDrawnMoreThanOnceAreRepeated) {
    const engine::Mesh small = engine::Mesh::box("Small", glm::vec3(1.0f));
    const engine::Mesh large =
        engine::Mesh::grid("Large", glm::vec3(0.0f), glm::vec2(1.0f), 20, 20);  // 441 vertices
    // One copy gains nothing from being repeated, so the same mesh is refused for 1 and taken for
    // 2. The large grid has 21 x 21 vertices and is refused even for 50 copies.
    EXPECT_FALSE(engine::MeshCopies::suits(small, 1));
    EXPECT_TRUE(engine::MeshCopies::suits(small, 2));
    EXPECT_FALSE(engine::MeshCopies::suits(large, 50));
}

TEST_F(MeshCopiesTest, OnlyAFlatConvexOneColourMeshCoveredOnceHasAnOutline) {
    const auto made = [](std::vector<glm::vec3> vertices, std::vector<std::int32_t> triangles) {
        engine::Mesh m("Made");
        m.setVertices(std::move(vertices));
        m.setTriangles(std::move(triangles));
        return m;
    };
    engine::Mesh twoColours = engine::Mesh::disc("Two colours", 1.0f, 6);
    std::vector<engine::Color32> colors(twoColours.vertexCount(), {255, 255, 255, 255});
    // A single vertex of another colour is enough to rule the outline out.
    colors.at(1) = {255, 0, 0, 255};
    twoColours.setColors(colors);
    const engine::Mesh square =
        engine::Mesh::grid("Square", glm::vec3(-1.0f, -1.0f, 0.0f), glm::vec2(2.0f), 1, 1);
    struct Case {
        const char* what;
        engine::Mesh mesh;
        std::size_t edges;  // 0: no outline
    };
    // Each refused shape breaks one condition. The grid of four squares has eight boundary
    // segments, but those in line count as one edge, hence 4. The L is covered once and fails only
    // at its inner corner (1, 1). The square with a triangle missing leaves vertex 3 outside the
    // triangle that remains. Index 7 with three vertices must give no outline, not a read past the
    // end.
    const Case cases[] = {
        {"a disc of 12", engine::Mesh::disc("Disc", 0.08f, 12), 12},
        {"a square of two triangles", square, 4},
        {"a square of four squares",
         engine::Mesh::grid("Grid", glm::vec3(0.0f), glm::vec2(1.0f), 2, 2), 4},
        {"a disc of more edges than an outline holds", engine::Mesh::disc("Round", 1.0f, 24), 0},
        {"a box (not flat)", engine::Mesh::box("Box", glm::vec3(1.0f)), 0},
        {"a disc of two colours", twoColours, 0},
        {"an L (not convex)",
         made({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}},
              {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}),
         0},
        {"a square drawn twice over",
         made({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 2, 1, 3, 0, 1, 2, 2, 1, 3}),
         0},
        {"a square with a triangle missing",
         made({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2}), 0},
        {"a triangle naming a vertex it lacks", made({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 7}),
         0},
    };
    for (const Case& c : cases) {
        // An edge is (x, y, z) with its outward direction in x and y and its reach along it in z:
        // (1, 0, 1) means that no vertex lies beyond x = 1.
        const auto outline = engine::MeshCopies::polygonOf(c.mesh);
        EXPECT_EQ(outline ? outline->edges.size() : 0u, c.edges) << c.what;
        if (!outline) continue;
        // Every vertex lies on or behind every edge.
        for (const glm::vec3& v : c.mesh.vertices())
            for (const glm::vec3& e : outline->edges)
                EXPECT_LE(glm::dot(glm::vec2(v), glm::vec2(e)), e.z + 1e-5f) << c.what;
    }
}

TEST_F(MeshCopiesTest, CopiesDrawnAsTheirOutlineShowThePixelsTheirTrianglesShow) {
    // The same discs, see-through as a path's points are: drawn as copies of one mesh (their
    // outlines' rectangles), and each with a mesh of its own (their triangles).
    const auto picture = [](bool shared) {
        Row row;
        // EXPECT and not ASSERT, since a failing ASSERT returns without a value and this lambda
        // must return a picture.
        EXPECT_EQ(row.open(), "");
        auto disc = std::make_shared<engine::Mesh>(engine::Mesh::disc("Dot", 0.7f, 12));
        for (int i = 0; i < 12; ++i) {
            engine::GameObject& o = row.engine.scene().createObject("Dot");
            // Off the pixel grid, some overlapping.
            const auto f = static_cast<float>(i);
            // From one disc to the next in a line is 1.73 units across and 0.07 up, or 13.84 and
            // 0.56 pixels, so each disc's edge falls differently on the pixel centres.
            o.transform().setPosition({-4.5f + 1.6f * static_cast<float>(i % 6) + 0.13f * f,
                                       -1.5f + 2.6f * static_cast<float>(i / 6) + 0.07f * f, 0.0f});
            // A mesh of its own is drawn only once, which MeshCopies::suits refuses, so that disc
            // goes the way of its triangles.
            o.addComponent<engine::MeshFilter>().setSharedMesh(
                shared ? disc
                       : std::make_shared<engine::Mesh>(engine::Mesh::disc("Dot", 0.7f, 12)));
            engine::Material m;
            m.color = {1.0f, 0.9f, 0.4f, 0.9f};
            o.addComponent<engine::MeshRenderer>(m);
        }
        // The first frame is thrown away; the picture compared is the second, drawn with whatever
        // the first left in the renderer.
        row.frame();
        return row.frame();
    };
    const std::vector<std::uint8_t> outlines = picture(true);
    const std::vector<std::uint8_t> triangles = picture(false);
    ASSERT_EQ(outlines.size(), triangles.size());
    std::size_t differing = 0, shown = 0;
    for (std::size_t i = 0; i < outlines.size(); i += 4) {
        bool differs = false;
        // Red, green and blue may each be off by 8 of 255, which leaves room for rounding in the
        // blending; alpha is not compared.
        for (std::size_t c = 0; c < 3; ++c)
            differs = differs || std::abs(outlines[i + c] - triangles[i + c]) > 8;
        differing += differs;
        shown += triangles[i] > 150;
    }
    // Two empty pictures would agree as well. A disc of 12 edges and radius 5.6 pixels covers
    // about 94 pixels, so 60 for each is a cautious floor.
    EXPECT_GT(shown, 12u * 60u) << "the discs are drawn";
    // Only a pixel centre on an outline's very edge may fall the other way.
    EXPECT_LE(differing, 4u);
}

TEST_F(MeshCopiesTest, APictureAfterChangesIsTheOneDrawnFresh) {
    // Each step changes the row and a frame is drawn; every such frame is compared with the
    // same row drawn by a renderer of its own.
    struct Step {
        const char* what;
        void (*change)(Row&);
    };
    // The steps build on one another, so their order matters: the row holds 5 squares at first,
    // then 5, 6, 5, 14, 14 and 14 after each step.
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
             // Destroy first, while the pointer is still in the list, then drop it.
             r.engine.scene().destroyImmediate(*r.squares.front());
             r.squares.erase(r.squares.begin());
         }},
        {"more copies than the buffers have room for",
         [](Row& r) {
             for (int i = 0; i < 9; ++i) r.add({-4.5f + static_cast<float>(i), -3.0f});
         }},
        {"the mesh turns blue",
         [](Row& r) {
             // No square moves here: only the colours of the shared mesh change, and they must
             // still reach a picture drawn from kept buffers.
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
        // Lives in a block of its own, so that its window and engine are gone before the fresh
        // rows open theirs.
        Row changed;
        ASSERT_EQ(changed.open(), "");
        for (int i = 0; i < 5; ++i) changed.add({-2.0f + static_cast<float>(i), 0.0f});
        // Drawn before the first step, so that the renderer already holds buffers and each step is
        // a change to them.
        changed.frame();
        for (const Step& step : steps) {
            step.change(changed);
            // Braced values are evaluated from left to right, so the frame is drawn here, after
            // the change; the places are read from the same unmoved squares below.
            Shot shot{{}, changed.color, changed.frame()};
            for (engine::GameObject* o : changed.squares)
                shot.places.push_back(o->transform().position());
            shots.push_back(std::move(shot));
        }
    }
    for (std::size_t s = 0; s < shots.size(); ++s) {
        Row fresh;
        ASSERT_EQ(fresh.open(), "");
        // Before the fresh row's only frame, so its renderer never sees the colour that open()
        // painted.
        fresh.paint(shots[s].color);
        for (glm::vec3 p : shots[s].places) fresh.add(glm::vec2(p));
        const std::vector<std::uint8_t> expected = fresh.frame();
        const std::vector<std::uint8_t>& seen = shots[s].picture;
        ASSERT_EQ(seen.size(), expected.size());
        std::size_t differing = 0, shown = 0;
        for (std::size_t i = 0; i < expected.size(); i += 4) {
            // Red and blue tell the two paints apart; green is 40 in both, so it is left out.
            differing +=
                std::abs(seen[i] - expected[i]) > 2 || std::abs(seen[i + 2] - expected[i + 2]) > 2;
            // The brighter of red and blue counts, so that red squares and blue ones both pass.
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
    // Without this, a renderer that reported no buffers at all would pass by comparing 0 with 0.
    ASSERT_GT(held, 0u);
    // Each round takes the oldest copy and adds one, so the count stays at 40 and none of the
    // first 40 is left after 40 rounds.
    for (int frame = 0; frame < 60; ++frame) {
        path.engine.scene().destroyImmediate(*path.squares.front());
        path.squares.erase(path.squares.begin());
        // Round 40 starts again at x = -4, the place its own removal has just freed, so no two
        // copies ever share a place.
        path.add({-4.0f + 0.2f * static_cast<float>(frame % 40), 1.0f});
        path.frame();
    }
    EXPECT_EQ(path.engine.findService<engine::Renderer>()->lastFrame().copiesBytes, held);
}

}  // namespace
