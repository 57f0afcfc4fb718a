/*
 * Casts rays at mesh, box, sphere and capsule colliders and checks the collider, distance, point,
 * normal and triangle index that come back. No test here runs a frame, so each raycast has to pick
 * up by itself whatever was created, moved, edited or switched off just before it. The rays start
 * at known points and nearly all run along z, so the expected distance can be read off the
 * positions. A test that keeps its pointer to a mesh can edit it in place under the collider.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/geometry/Mesh.h"
#include "tests/engine/physics/PhysicsTestWorld.h"

using namespace engine;
using physics_test::World;

namespace {

constexpr glm::vec3 kAlongZ{0.0f, 0.0f, 1.0f};

// A 4 x 2 cell grid of 1-unit cells, two triangles a cell: the lower-left half of cell (c, r)
// is triangle 2 * (r * 4 + c), the upper-right half the next one.
std::shared_ptr<Mesh> groundMesh() {
    return std::make_shared<Mesh>(Mesh::grid("ground", glm::vec3(0.0f), {4.0f, 2.0f}, 4, 2));
}

// Layer 8 is the one the masks in the tests select. The pointer is moved into the collider; a
// caller that keeps its own copy can go on editing the same mesh.
GameObject& ground(World& w, std::shared_ptr<Mesh> mesh, glm::vec3 at, glm::vec3 scale) {
    GameObject& g = w.scene().createObject("Ground");
    g.setLayer(8);
    g.transform().setPosition(at);
    g.transform().setLocalScale(scale);
    g.addComponent<MeshCollider>(std::move(mesh));
    return g;
}

}  // namespace

TEST(PhysicsRaycast, ARayAlongZReturnsTheHitTriangleAndPointOnAMovedScaledGrid) {
    World w;
    GameObject& g = ground(w, groundMesh(), {10.0f, 5.0f, 3.0f}, {2.0f, 2.0f, 1.0f});
    const struct {
        glm::vec2 local;  // in the mesh's own units
        // Worked from the cell: (2.2, 1.3) is in column 2, row 1, and 0.2 + 0.3 is below 1, so it
        // is the lower-left half, 2 * (1 * 4 + 2) = 12. For (3.9, 1.9) column 3 gives 14, and the
        // upper-right half makes it 15.
        int triangle;
    } cases[] = {{{0.25f, 0.25f}, 0},
                 {{0.75f, 0.75f}, 1},
                 {{1.6f, 0.1f}, 2},
                 {{2.2f, 1.3f}, 12},
                 {{3.9f, 1.9f}, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "local (" << c.local.x << ", " << c.local.y << ")");
        // Scales and then moves, as the transform does: local (2.2, 1.3) starts the ray at (14.4,
        // 7.6). The grid lies flat at z = 3, so every hit is 3 away.
        const glm::vec3 origin(10.0f + 2.0f * c.local.x, 5.0f + 2.0f * c.local.y, 0.0f);
        const auto hit = w.physics.raycast(origin, kAlongZ, 10.0f, layerBit(8));
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, g.getComponent<MeshCollider>());
        EXPECT_EQ(hit->transform, &g.transform());
        EXPECT_EQ(hit->triangleIndex, c.triangle);
        EXPECT_NEAR(hit->distance, 3.0f, 1e-4f);
        EXPECT_NEAR(hit->point.x, origin.x, 1e-4f);
        EXPECT_NEAR(hit->point.y, origin.y, 1e-4f);
        EXPECT_NEAR(hit->point.z, 3.0f, 1e-4f);
    }
    EXPECT_FALSE(w.physics.raycast({9.0f, 6.0f, 0.0f}, kAlongZ, 10.0f)) << "left of the grid";
}

TEST(PhysicsRaycast, LayerMaskLengthAndTriggerFlagFilterTheHits) {
    World w;
    ground(w, groundMesh(), {0.0f, 0.0f, 3.0f}, glm::vec3(1.0f));
    GameObject& zone = w.scene().createObject("Zone");
    zone.setLayer(8);
    // The sphere's near side is at z = 0.5, in front of the grid at z = 3. A ray that ignores
    // triggers passes through to the grid, and a length of 0.4 falls short of both.
    zone.transform().setPosition({1.0f, 1.0f, 1.0f});
    zone.addComponent<SphereCollider>(0.5f).setTrigger(true);

    const struct {
        LayerMask layers;
        float maxDistance;
        bool hitTriggers;
        const char* expected;  // nullptr: no hit
        float distance;
    } cases[] = {
        {layerBit(8), 10.0f, false, "Ground", 3.0f},
        {layerBit(3), 10.0f, false, nullptr, 0.0f},
        {layerBit(3) | layerBit(8), 10.0f, false, "Ground", 3.0f},
        {layerBit(8), 2.9f, false, nullptr, 0.0f},
        {layerBit(8), 3.1f, false, "Ground", 3.0f},
        {layerBit(8), 10.0f, true, "Zone", 0.5f},
        {kAllLayers, 0.4f, true, nullptr, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.layers << ", max " << c.maxDistance
                                        << ", triggers " << c.hitTriggers);
        const auto hit =
            w.physics.raycast({1.0f, 1.0f, 0.0f}, kAlongZ, c.maxDistance, c.layers, c.hitTriggers);
        if (!c.expected) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    }
}

TEST(PhysicsRaycast, RaysSeeMovesMeshEditsAndDisabledCollidersWithoutWaitingForAStep) {
    World w;
    auto mesh = groundMesh();
    GameObject& g = ground(w, mesh, {0.0f, 0.0f, 3.0f}, glm::vec3(1.0f));
    // A miss gives -1, which no hit can, so the checks below look for a negative distance.
    auto distance = [&] {
        const auto hit = w.physics.raycast({0.5f, 0.5f, 0.0f}, kAlongZ, 20.0f);
        return hit ? hit->distance : -1.0f;
    };
    EXPECT_NEAR(distance(), 3.0f, 1e-4f);

    g.transform().setPosition({0.0f, 0.0f, 5.0f});
    EXPECT_NEAR(distance(), 5.0f, 1e-4f);

    std::vector<glm::vec3> raised = mesh->vertices();
    for (glm::vec3& v : raised) v.z += 1.0f;
    // The collider shares this mesh and must notice the new vertices: raised by 1 on an object at
    // z = 5, the surface is at 6.
    mesh->setVertices(std::move(raised));
    EXPECT_NEAR(distance(), 6.0f, 1e-4f);

    auto& collider = *g.getComponent<MeshCollider>();
    collider.setEnabled(false);
    EXPECT_LT(distance(), 0.0f);
    // Switched back on first, so that the next miss is due to the inactive object alone.
    collider.setEnabled(true);
    g.setActive(false);
    EXPECT_LT(distance(), 0.0f);
    g.setActive(true);
    EXPECT_NEAR(distance(), 6.0f, 1e-4f);
}

TEST(PhysicsRaycast, AMeshWithABadIndexIsReportedAndLeftOut) {
    World w;
    auto mesh = std::make_shared<Mesh>("broken");
    mesh->setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Three vertices allow indices 0 to 2. The raycast has to report the 7 and miss, and the same
    // collider answers once the mesh gets good indices.
    mesh->setTriangles({0, 1, 7});
    w.scene().createObject("Rock").addComponent<MeshCollider>(mesh);
    EXPECT_FALSE(w.physics.raycast({0.2f, 0.2f, -1.0f}, kAlongZ, 5.0f));
    EXPECT_TRUE(w.t.log.contains("MeshCollider on 'Rock': mesh 'broken' has triangle index 7"));
    mesh->setTriangles({0, 1, 2});
    EXPECT_TRUE(w.physics.raycast({0.2f, 0.2f, -1.0f}, kAlongZ, 5.0f));
}

// Bullet's tree holds at most 2^21 - 1 triangles a mesh. Such a mesh as ground still answers
// rays (and bodies); under a body it is reported and left out instead of corrupting the tree.
TEST(PhysicsRaycast, AMeshTooLargeForATreeIsStillGroundButLeftOutUnderABody) {
    World w;
    // 1025 * 1025 cells of two triangles make 2101250, just above the limit of 2097151.
    auto mesh =
        std::make_shared<Mesh>(Mesh::grid("huge", glm::vec3(0.0f), {8.0f, 8.0f}, 1025, 1025));
    ASSERT_GT(mesh->triangleCount(), (std::size_t{1} << 21));
    GameObject& ground = w.scene().createObject("Ground");
    ground.addComponent<MeshCollider>(mesh);
    EXPECT_TRUE(w.physics.raycast({4.0f, 4.0f, -1.0f}, kAlongZ, 5.0f));
    EXPECT_TRUE(w.physics.raycast({4.0f, 4.0f, -1.0f}, {0.1f, 0.0f, 1.0f}, 5.0f));
    EXPECT_FALSE(w.t.log.contains("more than the"));

    // Adding the body is the only change: it turns the collider from ground into part of a body,
    // where the limit applies, and the same ray now misses.
    ground.addComponent<Rigidbody>().setKinematic(true);
    EXPECT_FALSE(w.physics.raycast({4.0f, 4.0f, -1.0f}, kAlongZ, 5.0f));
    EXPECT_TRUE(
        w.t.log.contains("MeshCollider on 'Ground': mesh 'huge' has 2101250 triangles, "
                         "more than the 2097151 a physics tree can hold"));
}

TEST(PhysicsRaycast, EachPrimitiveIsHitAtItsSurface) {
    enum class Shape { Sphere, Box, CapsuleAlongZ, CapsuleAlongY };
    const struct {
        Shape shape;
        float scale;
        // Half the full depth times the scale: the box's 3 gives 1.5. The capsule's 3 includes its
        // round ends, so along z it also gives 1.5, or 3.0 at scale 2; lying along y it shows only
        // its radius, 0.5.
        float halfDepth;  // how far the surface lies in front of the centre, along z
    } cases[] = {{Shape::Sphere, 1.0f, 0.5f},        {Shape::Sphere, 2.0f, 1.0f},
                 {Shape::Box, 1.0f, 1.5f},           {Shape::CapsuleAlongZ, 1.0f, 1.5f},
                 {Shape::CapsuleAlongY, 1.0f, 0.5f}, {Shape::CapsuleAlongZ, 2.0f, 3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.shape) << " scaled " << c.scale);
        World w;
        GameObject& o = w.scene().createObject("Thing");
        o.transform().setPosition({2.0f, 1.0f, 0.0f});
        o.transform().setLocalScale(glm::vec3(c.scale));
        switch (c.shape) {
            case Shape::Sphere:
                o.addComponent<SphereCollider>(0.5f);
                break;
            case Shape::Box:
                o.addComponent<BoxCollider>(glm::vec3(1.0f, 1.0f, 3.0f));
                break;
            case Shape::CapsuleAlongZ:
                o.addComponent<CapsuleCollider>(0.5f, 3.0f, 2);
                break;
            case Shape::CapsuleAlongY:
                o.addComponent<CapsuleCollider>(0.5f, 3.0f, 1);
                break;
        }
        const auto hit = w.physics.raycast({2.0f, 1.0f, -10.0f}, kAlongZ, 20.0f);
        ASSERT_TRUE(hit);
        // Bullet casts rays at convex shapes to within a few millimetres.
        EXPECT_NEAR(hit->distance, 10.0f - c.halfDepth, 5e-3f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
        // Only a mesh has triangles to name; the other shapes give -1.
        EXPECT_EQ(hit->triangleIndex, -1);
    }
}

TEST(PhysicsRaycast, ARayNamesThePartOfABodyItHitsAndFiltersPartsByTheirLayers) {
    World w;
    GameObject& body = w.scene().createObject("Drill");
    body.addComponent<Rigidbody>();
    // Nose is at x = 0 on layer 1 and Tail at x = 2 on layer 2. The mask is tested against the
    // part, so a ray at Tail with only layer 1 finds nothing, although layer 1 is present on the
    // same body.
    for (int i = 0; i < 2; ++i) {
        GameObject& part = w.scene().createObject(i == 0 ? "Nose" : "Tail", &body);
        part.setLayer(i + 1);
        part.transform().setLocalPosition({2.0f * static_cast<float>(i), 0.0f, 0.0f});
        part.addComponent<SphereCollider>(0.5f);
    }
    body.transform().setPosition({0.0f, 3.0f, 0.0f});
    const struct {
        float x;
        LayerMask layers;
        const char* expected;
    } cases[] = {{0.0f, kAllLayers, "Nose"},
                 {2.0f, kAllLayers, "Tail"},
                 {2.0f, layerBit(1), nullptr},
                 {0.0f, layerBit(1), "Nose"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << ", mask " << c.layers);
        const auto hit = w.physics.raycast({c.x, 3.0f, -5.0f}, kAlongZ, 10.0f, c.layers);
        if (!c.expected) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
        EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    }
}
