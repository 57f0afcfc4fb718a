/*
 * Checks the ground painter, which keeps its state class-wide and records digging in vertex
 * colours: red 0 marks a path, green 0 a dug vertex. A test registers meshes, paints triangles by
 * id, then compares the mesh's colours with those in its record and looks at the list of saved
 * vertices. Clearing gives red back to listed vertices that are not dug, while a reset whitens
 * everything but alpha and empties the list. A long random run is held against a simple model
 * painter, and the last fixture casts physics rays to ask whether a point lies on a path.
 * Registration has to come before painting, since unknown meshes are refused.
 */
#include "ground/MeshDrawer.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/geometry/Mesh.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "tests/support/TestEngine.h"

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of
// Color32. The casts make the channels print as numbers, not characters.
void PrintTo(const Color32& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine

namespace {

using Drawer = drill::MeshDrawer;
using Channel = drill::MeshDrawer::ColorChannel;
using engine::Color32;

constexpr Color32 kWhite{255, 255, 255, 255};

// A strip of two cells, vertices 0 1 2 along the bottom and 3 4 5 along the top:
// triangle 0 = (0 3 1), 1 = (1 3 4), 2 = (1 4 2), 3 = (2 4 5).
engine::Mesh strip(const std::string& name = "strip") {
    // The cells are 1 by 1 with vertex 0 at the origin, so vertex 4 sits at (1, 1). The grid comes
    // with opaque white colours.
    return engine::Mesh::grid(name, glm::vec3(0.0f), glm::vec2(2.0f, 1.0f), 2, 1);
}

// The colours come back in the order the vertices are asked for, so callers can pass a triangle's
// corners as they are listed.
std::vector<Color32> colorsOf(const engine::Mesh& mesh, std::initializer_list<int> vertices) {
    std::vector<Color32> out;
    for (int v : vertices) out.push_back(mesh.colors()[static_cast<std::size_t>(v)]);
    return out;
}

// Class-wide painter state would leak from one test into the next.
class MeshDrawer : public ::testing::Test {
protected:
    // A derived fixture that overrides SetUp has to call this one first, before it registers
    // meshes.
    void SetUp() override { Drawer::ResetState(); }
    void TearDown() override { Drawer::ResetState(); }

    // The reset after registration turns red, green and blue to 255 and leaves alpha alone, so
    // tests begin without path or dug marks.
    static void registerMeshes(std::vector<engine::Mesh*> meshes) {
        Drawer::InitMeshesData(meshes);
        Drawer::DrawReset();
    }
    static const drill::MeshDrawData& record(std::size_t i) { return *Drawer::MeshesData().at(i); }
};

// Zero colours would read as path and dug at once, so a mesh that arrives without colours needs
// the reset before its marks mean anything. Alpha stays 0 because the reset does not touch it.
TEST_F(MeshDrawer,
       RegisteringAMeshWithoutColoursGivesItZeroColoursThatResetMakesWhiteWithAlphaZero) {
    const engine::Mesh shape = strip();
    engine::Mesh bare("bare");
    bare.setVertices(shape.vertices());
    bare.setTriangles(shape.triangles());

    engine::Mesh* meshes[] = {&bare};
    Drawer::InitMeshesData(meshes);
    EXPECT_EQ(bare.colors(), std::vector<Color32>(6, Color32{0, 0, 0, 0}));
    // The record and the mesh have to agree on colours after every operation; many tests below
    // repeat this check.
    EXPECT_EQ(record(0).Colors, bare.colors());
    // The geometry is the mesh's own, not a copy.
    EXPECT_EQ(record(0).Vertices().data(), bare.vertices().data());
    EXPECT_EQ(record(0).Triangles().data(), bare.triangles().data());
    EXPECT_EQ(record(0).Mesh, &bare);

    Drawer::DrawReset();
    EXPECT_EQ(bare.colors(), std::vector<Color32>(6, Color32{255, 255, 255, 0}));
    EXPECT_EQ(record(0).Colors, bare.colors());
}

// Each case paints triangle 0 in turn with the listed channels. Clearing restores red where green
// is not 0, so a plain path returns to white but a dug one keeps red 0. Blue is not restored: blue
// and path, then cleared, ends as (255, 255, 0).
TEST_F(MeshDrawer, EachSequenceOfRulesLeavesTheMarksItDescribesAndKeepsAlpha) {
    struct Case {
        const char* what;
        std::vector<Channel> paints;
        bool clearAfter;
        Color32 expected;
    };
    const Case cases[] = {
        {"the path", {Channel::Red}, false, {0, 255, 255, 77}},
        {"green only", {Channel::Green}, false, {255, 0, 255, 77}},
        {"blue only", {Channel::Blue}, false, {255, 255, 0, 77}},
        {"the tunnel", {Channel::GreenAndRed}, false, {0, 0, 255, 77}},
        {"the path dug", {Channel::Red, Channel::GreenAndRed}, false, {0, 0, 255, 77}},
        {"the path dug, then cleared", {Channel::Red, Channel::GreenAndRed}, true, {0, 0, 255, 77}},
        {"the path cleared", {Channel::Red}, true, {255, 255, 255, 77}},
        {"the path dug by green-if-red, then cleared",
         {Channel::Red, Channel::GreenIfRed},
         true,
         {0, 0, 255, 77}},
        {"green only, then cleared", {Channel::Green}, true, {255, 0, 255, 77}},
        {"blue and the path, then cleared", {Channel::Blue, Channel::Red}, true, {255, 255, 0, 77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Mesh mesh = strip();
        // The reset inside registerMeshes replaces 10, 20, 30 with 255; the odd alpha of 77 shows
        // that no step overwrites it.
        mesh.setColors(std::vector<Color32>(6, Color32{10, 20, 30, 77}));
        registerMeshes({&mesh});
        for (Channel ch : c.paints) Drawer::DrawTriangleById(&mesh, 0, nullptr, ch);
        if (c.clearAfter) Drawer::ClearNonDrilledPaths();

        EXPECT_EQ(colorsOf(mesh, {0, 3, 1}), std::vector<Color32>(3, c.expected));
        // Vertices 2, 4 and 5 are not part of triangle 0, so they must stay white.
        EXPECT_EQ(colorsOf(mesh, {2, 4, 5}), std::vector<Color32>(3, (Color32{255, 255, 255, 77})));
        EXPECT_EQ(record(0).Colors, mesh.colors());
    }
}

// A vertex is dug by this channel if its red is 0 and its green is not. The result is true when at
// least one vertex changed, so the first call, on white ground, returns false.
TEST_F(MeshDrawer, GreenIfRedDigsOnlyVerticesOnThePathAndSaysWhetherItDid) {
    engine::Mesh mesh = strip();
    registerMeshes({&mesh});

    EXPECT_FALSE(Drawer::DrawTriangleById(&mesh, 1, nullptr, Channel::GreenIfRed));
    EXPECT_EQ(mesh.colors(), std::vector<Color32>(6, kWhite));

    // Triangle 3 puts the path on vertex 4, the one vertex it shares with triangle 1.
    EXPECT_FALSE(Drawer::DrawTriangleById(&mesh, 3, nullptr, Channel::Red));
    EXPECT_TRUE(Drawer::DrawTriangleById(&mesh, 1, nullptr, Channel::GreenIfRed));
    EXPECT_EQ(colorsOf(mesh, {1, 3, 4}),
              (std::vector<Color32>{kWhite, kWhite, Color32{0, 0, 255, 255}}));

    // Vertex 4 is dug by now, so a second pass finds nothing to change and returns false.
    EXPECT_FALSE(Drawer::DrawTriangleById(&mesh, 1, nullptr, Channel::GreenIfRed));
    EXPECT_EQ(colorsOf(mesh, {1, 3, 4}),
              (std::vector<Color32>{kWhite, kWhite, Color32{0, 0, 255, 255}}));
}

// Colours belong to vertices, not triangles. Painting triangle 2 therefore marks two corners each
// of triangles 1 and 3, while vertices 0, 3 and 5 stay white.
TEST_F(MeshDrawer, PaintingATriangleMarksTheVerticesItSharesWithItsNeighbours) {
    engine::Mesh mesh = strip();
    registerMeshes({&mesh});
    Drawer::DrawTriangleById(&mesh, 2, nullptr, Channel::Red);  // vertices 1 4 2

    const Color32 path{0, 255, 255, 255};
    EXPECT_EQ(colorsOf(mesh, {1, 3, 4}), (std::vector<Color32>{path, kWhite, path}));
    EXPECT_EQ(colorsOf(mesh, {2, 4, 5}), (std::vector<Color32>{path, path, kWhite}));
    EXPECT_EQ(colorsOf(mesh, {0}), std::vector<Color32>{kWhite});
}

// One valid paint comes first, so there is a current record, a saved list and a mark that a
// refused call could disturb.
TEST_F(MeshDrawer, APaintThatCannotBeDoneReturnsFalseAndChangesNothing) {
    engine::Mesh mesh = strip();
    engine::Mesh lookalike = strip();  // same content, another object
    registerMeshes({&mesh});
    Drawer::DrawTriangleById(&mesh, 0, nullptr, Channel::Red);
    const drill::MeshDrawData* current = Drawer::CurrentMeshData();
    // Both of these are copies, since comparing a live reference with itself would prove nothing.
    const std::vector<std::int32_t> saved = record(0).SavedPathTriangleIds();
    const std::vector<Color32> colors = mesh.colors();

    struct Case {
        const char* what;
        engine::Mesh* mesh;
        int id;
        Channel channel;
    };
    // The strip has triangles 0 to 3, so 4 is the first id past the end. Meshes are matched by
    // identity, which is why an equal strip is refused.
    const Case cases[] = {
        {"a mesh that is not registered", &lookalike, 3, Channel::GreenAndRed},
        {"no mesh", nullptr, 3, Channel::GreenAndRed},
        {"a negative triangle", &mesh, -1, Channel::GreenAndRed},
        {"a triangle past the end", &mesh, 4, Channel::GreenAndRed},
        {"a channel with no rule", &mesh, 3, static_cast<Channel>(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Drawer::DrawTriangleById(c.mesh, c.id, nullptr, c.channel));
        EXPECT_EQ(Drawer::CurrentMeshData(), current);
        EXPECT_EQ(record(0).SavedPathTriangleIds(), saved);
        EXPECT_EQ(mesh.colors(), colors);
        EXPECT_EQ(lookalike.colors(), std::vector<Color32>(6, kWhite));
    }
}

TEST_F(MeshDrawer, PaintingTheSecondSectionLeavesTheFirstUntouched) {
    engine::Mesh first = strip("first");
    engine::Mesh second = strip("second");
    registerMeshes({&first, &second});

    Drawer::DrawTriangleById(&second, 0, nullptr, Channel::GreenAndRed);
    // The current record follows the mesh painted last, here the second one.
    EXPECT_EQ(Drawer::CurrentMeshData(), &record(1));
    EXPECT_EQ(colorsOf(second, {0, 3, 1}), std::vector<Color32>(3, (Color32{0, 0, 255, 255})));
    EXPECT_EQ(first.colors(), std::vector<Color32>(6, kWhite));
    EXPECT_EQ(record(0).Colors, first.colors());
    EXPECT_TRUE(record(0).SavedPathTriangleIds().empty());
}

// The saved list used to take three entries for every paint and never shrink; it now lists a
// vertex once, forgets dug vertices when clearing and everything on a reset.
TEST_F(MeshDrawer, ATrianglePaintedTwiceListsItsVerticesOnce) {
    engine::Mesh mesh = strip();
    registerMeshes({&mesh});
    Drawer::DrawTriangleById(&mesh, 1, nullptr, Channel::Red);
    Drawer::DrawTriangleById(&mesh, 1, nullptr, Channel::GreenAndRed);
    Drawer::DrawTriangleById(&mesh, 2, nullptr, Channel::Red);
    EXPECT_EQ(record(0).SavedPathTriangleIds(), (std::vector<std::int32_t>{1, 3, 4, 2}));
}

TEST_F(MeshDrawer, ClearingForgetsDugVerticesAndAResetForgetsThemAll) {
    engine::Mesh mesh = strip();
    registerMeshes({&mesh});
    Drawer::DrawTriangleById(&mesh, 0, nullptr, Channel::Red);          // 0 3 1
    Drawer::DrawTriangleById(&mesh, 3, nullptr, Channel::GreenAndRed);  // 2 4 5

    Drawer::ClearNonDrilledPaths();
    // Vertices 2, 4 and 5 are dug and leave the list. Vertices 0, 3 and 1 stay on it although
    // clearing has just made them white again.
    EXPECT_EQ(record(0).SavedPathTriangleIds(), (std::vector<std::int32_t>{0, 3, 1}));

    Drawer::DrawTriangleById(&mesh, 3, nullptr, Channel::Red);  // dug vertices are listed again
    EXPECT_EQ(record(0).SavedPathTriangleIds(), (std::vector<std::int32_t>{0, 3, 1, 2, 4, 5}));

    Drawer::DrawReset();
    EXPECT_TRUE(record(0).SavedPathTriangleIds().empty());
    Drawer::DrawTriangleById(&mesh, 0, nullptr, Channel::Red);
    EXPECT_EQ(record(0).SavedPathTriangleIds(), (std::vector<std::int32_t>{0, 3, 1}));
}

// The painter as first designed: every paint lists its three vertices and nothing is ever
// removed. The real one must colour exactly as this one does, on far less memory.
struct UnforgettingPainter {
    // Three vertex indices per triangle: triangle id owns entries 3 * id to 3 * id + 2.
    std::vector<std::int32_t> triangles;
    std::vector<Color32> colors;
    // Duplicates stay in, so the list grows by three with each paint.
    std::vector<std::int32_t> saved;

    // Returns true just when GreenIfRed digs a vertex; the other channels give false even if they
    // change a colour, as the real painter does.
    bool paint(int id, Channel channel) {
        bool changed = false;
        for (int k = 0; k < 3; ++k) {
            const auto v =
                static_cast<std::size_t>(triangles[static_cast<std::size_t>(3 * id + k)]);
            // The vertex is listed before the rule runs, so a paint that changes no colour still
            // counts.
            saved.push_back(static_cast<std::int32_t>(v));
            Color32& c = colors[v];
            switch (channel) {
                case Channel::Red:
                    c.r = 0;
                    break;
                case Channel::Green:
                    c.g = 0;
                    break;
                case Channel::Blue:
                    c.b = 0;
                    break;
                case Channel::GreenAndRed:
                    c.r = c.g = 0;
                    break;
                case Channel::GreenIfRed:
                    // The comma puts both assignments under the condition. A vertex already dug
                    // has green 0 and is passed over.
                    if (c.r == 0 && c.g != 0) c.g = 0, changed = true;
                    break;
            }
        }
        return changed;
    }
    // Repeated entries do no harm, because setting red to 255 twice gives the same colour.
    void clear() {
        for (std::int32_t v : saved)
            if (colors[static_cast<std::size_t>(v)].g != 0)
                colors[static_cast<std::size_t>(v)].r = 255;
    }
    // The saved list is left alone here. A stale entry cannot change the outcome: its vertex is
    // either still white in red or has been painted, and so listed, again.
    void reset() {
        for (Color32& c : colors) c.r = c.g = c.b = 255;
    }
};

// Runs the real painter and the model side by side over 300 digs and compares return values,
// colours and list sizes.
TEST_F(MeshDrawer, ManyDigsKeepTheListsBoundedAndColourAsIfNothingWereForgotten) {
    engine::Mesh mesh = engine::Mesh::grid("ground", glm::vec3(0.0f), glm::vec2(12.0f), 12, 12);
    engine::Mesh* meshes[] = {&mesh};
    Drawer::InitMeshesData(meshes);  // painted before the first reset too
    // The model copies the triangles and colours after registration, so both painters start from
    // the same state.
    UnforgettingPainter model{mesh.triangles(), mesh.colors(), {}};

    // The fixed seed makes a failure repeatable with the same standard library; the distributions
    // may give other numbers elsewhere.
    std::mt19937 rng(7);
    const int triangleCount = static_cast<int>(mesh.triangleCount());
    std::uniform_int_distribution<int> anyTriangle(0, triangleCount - 1);
    std::uniform_int_distribution<int> step(-3, 3);
    std::uniform_int_distribution<int> anyChannel(0, 4);
    for (int dig = 0; dig < 300; ++dig) {
        SCOPED_TRACE("dig " + std::to_string(dig));
        // A path walks across the ground, the drill digs part of it, the next path clears it.
        int t = anyTriangle(rng);
        for (int i = 0; i < 40; ++i) {
            // Each step moves at most 3 ids, so neighbouring paints often share vertices; the
            // clamp keeps t within 0 to 287 on this 12 by 12 grid.
            t = std::clamp(t + step(rng), 0, triangleCount - 1);
            // Every fourth step paints the path. Of the other steps, 7, 14, 21 and 35 take a
            // random channel out of the five; the rest paint path before step 20 and dig from
            // there on.
            const Channel channel = i % 4 == 0   ? Channel::Red
                                    : i % 7 == 0 ? static_cast<Channel>(anyChannel(rng))
                                    : i < 20     ? Channel::Red
                                                 : Channel::GreenAndRed;
            // Both painters are called inside the assertion, which evaluates each argument once,
            // so they stay in step.
            ASSERT_EQ(Drawer::DrawTriangleById(&mesh, t, nullptr, channel),
                      model.paint(t, channel));
        }
        Drawer::ClearNonDrilledPaths();
        model.clear();
        ASSERT_EQ(mesh.colors(), model.colors);
        ASSERT_EQ(record(0).Colors, model.colors);

        // This has to be a reference: after the reset below, the same name must show the emptied
        // list.
        const auto& saved = record(0).SavedPathTriangleIds();
        // Without duplicates the list cannot outgrow the mesh, here 13 * 13 = 169 vertices.
        ASSERT_LE(saved.size(), mesh.vertexCount());
        ASSERT_EQ(std::set<std::int32_t>(saved.begin(), saved.end()).size(), saved.size());
        // Every fifth dig ends in a reset, so marks build up over several digs in between.
        if (dig % 5 == 4) {
            Drawer::DrawReset();
            model.reset();
            ASSERT_TRUE(saved.empty());
            ASSERT_EQ(mesh.colors(), model.colors);
        }
    }
    // 300 digs of 40 paints with 3 entries each make 36000, well above 100 * 169 = 16900.
    EXPECT_GT(model.saved.size(), 100 * mesh.vertexCount());  // what the old list would hold
}

TEST_F(MeshDrawer, APaintReportsOnlyTheVerticesItChanged) {
    engine::Mesh mesh = engine::Mesh::grid("ground", glm::vec3(0.0f), glm::vec2(10.0f), 10, 10);
    registerMeshes({&mesh});
    // Drains whatever registration and the reset reported, so the next take shows the paint alone.
    mesh.takeColorChanges();

    Drawer::DrawTriangleById(&mesh, 25, nullptr, Channel::Red);
    engine::Mesh::ColorChanges changes = mesh.takeColorChanges();
    EXPECT_FALSE(changes.all);
    std::vector<std::uint32_t> expected;
    // Triangle 25 starts at index 3 * 25 = 75. Comparing vectors checks the order of the reported
    // vertices as well.
    for (int k = 0; k < 3; ++k)
        expected.push_back(static_cast<std::uint32_t>(mesh.triangles()[75 + k]));
    EXPECT_EQ(changes.vertices, expected);

    // The vertices are already red 0, so painting them again must report no change.
    Drawer::DrawTriangleById(&mesh, 25, nullptr, Channel::Red);
    EXPECT_FALSE(mesh.hasColorChanges());

    Drawer::ClearNonDrilledPaths();
    changes = mesh.takeColorChanges();
    EXPECT_FALSE(changes.all);
    EXPECT_EQ(changes.vertices, expected);

    Drawer::DrawTriangleById(&mesh, 25, nullptr, Channel::GreenAndRed);
    mesh.takeColorChanges();
    // The rest of the mesh is white already, so the reset reports just the three dug vertices and
    // does not flag the whole mesh.
    Drawer::DrawReset();
    changes = mesh.takeColorChanges();
    EXPECT_FALSE(changes.all);
    EXPECT_EQ(changes.vertices, expected);
}

// A rejected registration has to be all or nothing. The good mesh comes first in each attempt, so
// the fault turns up at the second entry, and the earlier record must still be there afterwards.
TEST_F(MeshDrawer, RegisteringABrokenMeshFailsNamingItAndKeepsTheOldRegistration) {
    engine::Mesh good = strip("good");
    registerMeshes({&good});

    engine::Mesh fewColors = strip("fewColors");
    fewColors.setColors(std::vector<Color32>(4, kWhite));
    engine::Mesh strayVertex = strip("strayVertex");
    strayVertex.setTriangles({0, 3, 9});
    struct Case {
        engine::Mesh* mesh;
        const char* culprit;
    };
    // The messages name the mesh, or its position counted from 0 when there is no mesh to name.
    const Case cases[] = {
        {&fewColors, "'fewColors': 4 colours for 6 vertices"},
        {&strayVertex, "'strayVertex': triangle 0 names vertex 9 of 6"},
        {nullptr, "ground mesh 1 is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.culprit);
        engine::Mesh* meshes[] = {&good, c.mesh};
        try {
            Drawer::InitMeshesData(meshes);
            ADD_FAILURE() << "registered a broken mesh";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.culprit), std::string::npos) << e.what();
        }
        // Fatal on purpose, since the next line reads record 0.
        ASSERT_EQ(Drawer::MeshesData().size(), 1u);
        EXPECT_EQ(record(0).Mesh, &good);
    }
}

TEST_F(MeshDrawer, ANewRegistrationDropsTheOldRecordsAndTheirLists) {
    engine::Mesh mesh = strip();
    registerMeshes({&mesh});
    Drawer::DrawTriangleById(&mesh, 0, nullptr, Channel::Red);

    engine::Mesh other = strip("other");
    registerMeshes({&other});
    ASSERT_EQ(Drawer::MeshesData().size(), 1u);
    EXPECT_EQ(record(0).Mesh, &other);
    EXPECT_TRUE(record(0).SavedPathTriangleIds().empty());
    // The old mesh is no longer registered, so painting it is refused.
    EXPECT_FALSE(Drawer::DrawTriangleById(&mesh, 0, nullptr, Channel::Red));
}

// Ground of two strips side by side along x, on physics layer 8, in the plane z = 0.
class MeshDrawerOnGround : public MeshDrawer {
protected:
    testing_support::TestEngine t;
    // Built from t, so t has to stay declared above it: members are initialised in declaration
    // order.
    engine::Physics& physics = t.engine.addService<engine::Physics>();
    std::shared_ptr<engine::Mesh> first = std::make_shared<engine::Mesh>(strip("first"));
    std::shared_ptr<engine::Mesh> second = std::make_shared<engine::Mesh>(strip("second"));

    void SetUp() override {
        MeshDrawer::SetUp();
        addSection("First", first, glm::vec3(0.0f));
        // The offset of 10 puts the same local spot of the second strip at x + 10 and leaves a gap
        // between x = 2 and x = 10.
        addSection("Second", second, glm::vec3(10.0f, 0.0f, 0.0f));
        t.frames(1);
        registerMeshes({first.get(), second.get()});
    }
    void addSection(const std::string& name, const std::shared_ptr<engine::Mesh>& mesh,
                    glm::vec3 position) {
        engine::GameObject& section = t.scene().createObject(name);
        section.setLayer(8);
        section.transform().setPosition(position);
        section.addComponent<engine::MeshFilter>(mesh);
        // The collider uses the very mesh that gets painted, so the triangle index of a ray hit is
        // also the painter's triangle id.
        section.addComponent<engine::MeshCollider>(mesh);
    }
};

// Only the first listed vertex decides. Triangle 2 (1 4 2) shares vertices 4 and 2 with the
// painted triangle 3, yet it is not red because vertex 1 is unmarked.
TEST_F(MeshDrawerOnGround, APointIsRedWhenTheFirstVertexOfTheTriangleBehindItIsOnThePath) {
    EXPECT_FALSE(
        Drawer::IsPointColoredRed(physics, glm::vec3(1.8f, 0.8f, -2.0f), engine::layerBit(8)))
        << "nothing painted yet";
    Drawer::DrawTriangleById(first.get(), 3, nullptr, Channel::Red);  // vertices 2 4 5

    struct Case {
        const char* what;
        glm::vec3 point;
        engine::LayerMask layers;
        bool red;
    };
    // Rays go along +z for 10 units to the ground at z = 0: z = -9.5 reaches it, -10.5 falls short
    // and 1.0 is already past it. In the last case the ray meets triangle 3 of the second strip,
    // but the index is looked up in the first strip's record, where vertex 2 is red.
    const Case cases[] = {
        {"on the painted triangle", {1.8f, 0.8f, -2.0f}, engine::layerBit(8), true},
        {"ground almost 10 units away", {1.8f, 0.8f, -9.5f}, engine::layerBit(8), true},
        {"a triangle whose first vertex is unmarked",
         {1.2f, 0.2f, -2.0f},
         engine::layerBit(8),
         false},
        {"an unpainted triangle", {0.3f, 0.2f, -2.0f}, engine::layerBit(8), false},
        {"ground on another layer only", {1.8f, 0.8f, -2.0f}, engine::layerBit(3), false},
        {"ground more than 10 units away", {1.8f, 0.8f, -10.5f}, engine::layerBit(8), false},
        {"ground behind the point", {1.8f, 0.8f, 1.0f}, engine::layerBit(8), false},
        {"no ground at all", {5.0f, 0.5f, -2.0f}, engine::layerBit(8), false},
        // The record painted last answers, whichever section the ray meets.
        {"the same triangle of the other section", {11.8f, 0.8f, -2.0f}, engine::layerBit(8), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Drawer::IsPointColoredRed(physics, c.point, c.layers), c.red);
    }
}

}  // namespace
