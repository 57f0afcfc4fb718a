// The ground fast path against the general ray on the same world, and grounds that bodies meet
// without a physics tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "engine/geometry/Mesh.h"
#include "tests/engine/physics/PhysicsTestWorld.h"

using namespace engine;
using physics_test::Recorder;
using physics_test::World;

namespace {

constexpr int kGround = 8;

GameObject& addGround(World& w, const char* name, std::shared_ptr<Mesh> mesh, glm::vec3 at,
                      glm::vec3 scale = glm::vec3(1.0f), float degreesAboutZ = 0.0f) {
    GameObject& g = w.scene().createObject(name);
    g.setLayer(kGround);
    g.transform().setPosition(at);
    g.transform().setLocalScale(scale);
    g.transform().setLocalEulerAngles({0.0f, 0.0f, degreesAboutZ});
    g.addComponent<MeshCollider>(std::move(mesh));
    return g;
}

// A grid whose vertices are lifted at random: triangles that are not coplanar, of every slope.
std::shared_ptr<Mesh> bumpyGrid(std::mt19937& rng) {
    auto mesh = std::make_shared<Mesh>(Mesh::grid("bumps", glm::vec3(0.0f), {6.0f, 4.0f}, 12, 8));
    std::uniform_real_distribution<float> lift(-0.4f, 0.4f);
    std::vector<glm::vec3> v = mesh->vertices();
    for (glm::vec3& p : v) p.z += lift(rng);
    mesh->setVertices(std::move(v));
    return mesh;
}

// Whether the triangle, seen along z in the mesh's own space, contains (x, y) up to `slack`.
bool containsAlongZ(const Mesh& mesh, int triangle, glm::vec2 p, float slack) {
    glm::vec2 c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = glm::vec2(mesh.vertices()[static_cast<std::size_t>(
            mesh.triangles()[static_cast<std::size_t>(3 * triangle + k)])]);
    const float area =
        (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
    for (int k = 0; k < 3; ++k) {
        const glm::vec2 a = c[k], b = c[(k + 1) % 3];
        const float side = ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y)) / area;
        if (side * glm::length(b - a) < -slack) return false;
    }
    return true;
}

}  // namespace

// Many random rays through a world of grounds (moved, scaled, turned about z, bumpy, stacked)
// with a sphere and a trigger on the ground layer and a box body: the two paths agree on every
// ray, except for the triangle of a ray on an edge shared by two triangles, where the fast path
// follows its rule (the nearer, then the lower index).
TEST(GroundRay, TheFastPathAgreesWithTheGeneralRayOnRandomRays) {
    World w;
    std::mt19937 rng(7);
    auto flat = std::make_shared<Mesh>(Mesh::grid("flat", glm::vec3(0.0f), {8.0f, 8.0f}, 16, 16));
    addGround(w, "Flat", flat, {0.0f, 0.0f, 2.0f});
    addGround(w, "Scaled", flat, {-10.0f, 0.0f, 3.0f}, {0.5f, 1.5f, 1.0f});
    addGround(w, "Turned", flat, {0.0f, -10.0f, 1.0f}, glm::vec3(1.0f), 30.0f);
    addGround(w, "Bumpy", bumpyGrid(rng), {1.0f, 1.0f, 1.0f});  // in front of part of Flat
    GameObject& ball = w.scene().createObject("Ball");
    ball.setLayer(kGround);
    ball.transform().setPosition({5.0f, 5.0f, 1.5f});
    ball.addComponent<SphereCollider>(0.8f);
    GameObject& zone = w.scene().createObject("Zone");
    zone.setLayer(kGround);
    zone.transform().setPosition({2.0f, 6.0f, 0.5f});
    zone.addComponent<SphereCollider>(0.6f).setTrigger(true);
    GameObject& box = w.scene().createObject("Box");
    box.setLayer(kGround);
    box.transform().setPosition({6.5f, 1.0f, 1.0f});
    box.addComponent<Rigidbody>();
    box.addComponent<BoxCollider>(glm::vec3(0.5f));

    std::uniform_real_distribution<float> x(-12.0f, 9.0f), y(-12.0f, 9.0f), z(-3.0f, 0.5f);
    std::uniform_int_distribution<int> kind(0, 9);
    int edgeRays = 0, compared = 0;
    for (int i = 0; i < 20000; ++i) {
        glm::vec3 origin(x(rng), y(rng), z(rng));
        glm::vec3 direction(0.0f, 0.0f, 1.0f);
        const int k = kind(rng);
        if (k < 3) {
            // On the flat grid's lines (its cells are half a unit): edges and corners.
            origin.x = std::round(origin.x * 2.0f) / 2.0f;
            if (k < 2) origin.y = std::round(origin.y * 2.0f) / 2.0f;
        } else if (k == 3) {
            direction = glm::vec3(0.3f, -0.2f, 1.0f);  // not along z: the tree answers
        } else if (k == 4) {
            origin.z = 6.0f;
            direction = glm::vec3(0.0f, 0.0f, -1.0f);  // from behind
        }
        const bool triggers = k != 5;
        const LayerMask layers = k == 6 ? kAllLayers : layerBit(kGround);
        SCOPED_TRACE(testing::Message() << "ray " << i << " from (" << origin.x << ", " << origin.y
                                        << ", " << origin.z << ")");
        const auto fast = w.physics.raycast(origin, direction, 12.0f, layers, triggers);
        const auto general =
            w.physics.raycastWithoutGroundGrid(origin, direction, 12.0f, layers, triggers);
        ASSERT_EQ(fast.has_value(), general.has_value());
        if (!fast) continue;
        ++compared;
        ASSERT_EQ(fast->collider, general->collider);
        EXPECT_NEAR(fast->point.x, general->point.x, 1e-5f);
        EXPECT_NEAR(fast->point.y, general->point.y, 1e-5f);
        EXPECT_NEAR(fast->point.z, general->point.z, 1e-5f);
        EXPECT_NEAR(fast->distance, general->distance, 1e-5f);
        if (fast->triangleIndex == general->triangleIndex) {
            EXPECT_NEAR(glm::dot(fast->normal, general->normal), 1.0f, 1e-5f);
            continue;
        }
        // Different triangles: only on an edge both share, and by the rule.
        ++edgeRays;
        const auto* mesh = dynamic_cast<MeshCollider*>(fast->collider)->sharedMesh();
        const glm::vec2 local(fast->transform->inverseTransformPoint(fast->point));
        EXPECT_TRUE(containsAlongZ(*mesh, fast->triangleIndex, local, 1e-3f));
        EXPECT_TRUE(containsAlongZ(*mesh, general->triangleIndex, local, 1e-3f));
        EXPECT_TRUE(fast->distance < general->distance ||
                    fast->triangleIndex < general->triangleIndex);
    }
    EXPECT_GT(compared, 5000);
    EXPECT_GT(edgeRays, 0) << "no ray tested the edge rule";
}

// Bodies and their triggers meet grounds of every kind (a flat grid, the same grid scaled, an
// edited grid that lost its layout) in the step they arrive and part in the step they leave,
// and no ground ever builds a Bullet tree for it, nor for a ray that is not along z.
TEST(GroundRay, BodiesMeetEveryKindOfGroundWithoutBuildingItsTree) {
    auto flat = std::make_shared<Mesh>(Mesh::grid("flat", glm::vec3(0.0f), {8.0f, 8.0f}, 16, 16));
    auto edited = std::make_shared<Mesh>(*flat);
    edited->setVertices(edited->vertices());  // the same place, but no grid layout any more
    ASSERT_FALSE(edited->gridLayout());
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        glm::vec3 scale;
    };
    const Case cases[] = {
        {"flat grid", flat, glm::vec3(1.0f)},
        {"scaled grid", flat, {1.5f, 0.75f, 1.0f}},
        {"edited grid", edited, glm::vec3(1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        GameObject& ground = addGround(w, "Ground", c.mesh, {0.0f, 0.0f, 1.0f}, c.scale);
        auto& collider = *ground.getComponent<MeshCollider>();
        ground.addComponent<Recorder>(w.events);
        GameObject& drill = w.scene().createObject("Drill");
        drill.transform().setPosition({4.0f, 4.0f, -3.0f});
        drill.addComponent<Rigidbody>().setKinematic(true);
        drill.addComponent<SphereCollider>(0.5f);
        drill.addComponent<Recorder>(w.events);
        GameObject& blast = w.scene().createObject("Blast", &drill);
        blast.addComponent<SphereCollider>(0.3f).setTrigger(true);
        blast.addComponent<Recorder>(w.events);
        GameObject& zone = w.scene().createObject("Zone", &drill);
        zone.transform().setLocalPosition({2.0f, 0.0f, 0.0f});
        zone.addComponent<BoxCollider>(glm::vec3(0.4f)).setTrigger(true);
        zone.addComponent<Recorder>(w.events);
        w.physics.physicsStep(0.02f);
        EXPECT_TRUE(w.events.empty());

        // The body's sphere reaches 0.3 into the ground; the trigger sphere only 0.1.
        drill.transform().setPosition({4.0f, 4.0f, 0.81f});
        zone.transform().setLocalPosition({2.0f, 0.0f, 0.1f});
        w.physics.physicsStep(0.02f);
        auto seen = [&](const char* e) {
            return std::find(w.events.begin(), w.events.end(), e) != w.events.end();
        };
        EXPECT_TRUE(seen("Drill touches Ground"));
        EXPECT_TRUE(seen("Ground touches Drill"));
        EXPECT_TRUE(seen("Blast enters Ground"));
        EXPECT_TRUE(seen("Ground enters Blast"));
        EXPECT_TRUE(seen("Zone enters Ground"));
        EXPECT_TRUE(seen("Drill enters Ground")) << "a trigger's body hears of it too";
        EXPECT_EQ(w.events.size(), 8u);
        w.events.clear();
        w.physics.physicsStep(0.02f);
        EXPECT_TRUE(w.events.empty()) << "a resting touch goes on";

        drill.transform().setPosition({4.0f, 4.0f, -3.0f});
        w.physics.physicsStep(0.02f);
        EXPECT_TRUE(seen("Drill parts from Ground"));
        EXPECT_TRUE(seen("Blast leaves Ground"));
        EXPECT_TRUE(seen("Zone leaves Ground"));
        EXPECT_EQ(w.events.size(), 8u);

        EXPECT_TRUE(w.physics.raycast({1.0f, 1.0f, 0.0f}, {0.1f, 0.05f, 1.0f}, 5.0f));
        EXPECT_FALSE(w.physics.groundTreeBuilt(collider));
    }
}

// The sphere trigger against a flat grid is answered from its rectangle; against the same grid
// without its layout Bullet tests the triangles. Both say the same at the rectangle's faces,
// edges and corners, just inside and just outside reach.
TEST(GroundRay, ASphereTriggerMeetsAFlatGridAsBulletMeetsItsTriangles) {
    auto flat = std::make_shared<Mesh>(Mesh::grid("flat", glm::vec3(0.0f), {8.0f, 8.0f}, 16, 16));
    auto edited = std::make_shared<Mesh>(*flat);
    edited->setVertices(edited->vertices());
    const float r = 0.5f;
    const glm::vec3 places[] = {
        {4.0f, 4.0f, 1.0f - r + 0.02f},
        {4.0f, 4.0f, 1.0f - r - 0.02f},
        {4.0f, 4.0f, 1.0f + r - 0.02f},
        {4.0f, 4.0f, 1.0f + r + 0.02f},
        {8.0f + r - 0.02f, 4.0f, 1.0f},
        {8.0f + r + 0.02f, 4.0f, 1.0f},
        {-0.3f, -0.3f, 1.0f},
        {-0.4f, -0.4f, 1.0f},
        {8.2f, 8.2f, 1.25f},
        {8.3f, 8.3f, 1.3f},
    };
    int enters = 0, misses = 0;
    for (const glm::vec3& at : places) {
        SCOPED_TRACE(testing::Message()
                     << "sphere at (" << at.x << ", " << at.y << ", " << at.z << ")");
        bool entered[2] = {false, false};
        for (int k = 0; k < 2; ++k) {
            World w;
            addGround(w, "Ground", k == 0 ? flat : edited, {0.0f, 0.0f, 1.0f});
            GameObject& body = w.scene().createObject("Body");
            body.transform().setPosition({20.0f, 20.0f, 20.0f});
            body.addComponent<Rigidbody>().setKinematic(true);
            GameObject& blast = w.scene().createObject("Blast", &body);
            blast.addComponent<SphereCollider>(r).setTrigger(true);
            blast.addComponent<Recorder>(w.events);
            w.physics.physicsStep(0.02f);
            body.transform().setPosition(at);
            w.physics.physicsStep(0.02f);
            entered[k] = std::find(w.events.begin(), w.events.end(), "Blast enters Ground") !=
                         w.events.end();
        }
        EXPECT_EQ(entered[0], entered[1]);
        (entered[0] ? enters : misses)++;
    }
    EXPECT_EQ(enters, 5);
    EXPECT_EQ(misses, 5);
}

// What the world learns only from the scene's list of moved transforms: a grandparent's move,
// a new layer, a new parent.
TEST(GroundRay, RaysSeeChangesMadeAboveTheColliderAndToItsLayer) {
    World w;
    GameObject& top = w.scene().createObject("Top");
    GameObject& middle = w.scene().createObject("Middle", &top);
    auto mesh = std::make_shared<Mesh>(Mesh::grid("flat", glm::vec3(0.0f), {4.0f, 4.0f}, 4, 4));
    GameObject& ground = w.scene().createObject("Ground", &middle);
    ground.setLayer(kGround);
    ground.addComponent<MeshCollider>(mesh);
    GameObject& other = w.scene().createObject("Other");
    other.transform().setPosition({0.0f, 0.0f, 10.0f});
    auto distance = [&](LayerMask layers) {
        const auto hit = w.physics.raycast({1.0f, 1.0f, -5.0f}, {0, 0, 1}, 50.0f, layers);
        return hit ? hit->distance : -1.0f;
    };
    EXPECT_NEAR(distance(layerBit(kGround)), 5.0f, 1e-4f);
    top.transform().setPosition({0.0f, 0.0f, 2.0f});
    EXPECT_NEAR(distance(layerBit(kGround)), 7.0f, 1e-4f);
    ground.setLayer(3);
    EXPECT_LT(distance(layerBit(kGround)), 0.0f);
    EXPECT_NEAR(distance(layerBit(3)), 7.0f, 1e-4f);
    ground.setParent(&other, false);
    EXPECT_NEAR(distance(layerBit(3)), 15.0f, 1e-4f);
}
