// Bouncing the drill's simulated body, on the real default scene.

#include <gtest/gtest.h>

#include "data/config/GameConfig.h"
#include "engine/physics/Physics.h"
#include "ground/Drill.h"
#include "ground/DrillJumpingSystem.h"
#include "ground/MeshDrawer.h"
#include "tests/support/GameFixture.h"

namespace {

// The body is made dynamic with gravity off, so gravity cannot alter the velocity a test sets.
class DrillJumping : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startDig();
        body = game().drill->Rigidbody();
        body->setKinematic(false);
        body->setUseGravity(false);
    }

    drill::DrillJumpingSystem& jumping() {
        return *drill::Bootstrap::Instance()->GetSystem<drill::DrillJumpingSystem>();
    }
    engine::Collision contactAt(glm::vec3 p) {
        engine::Collision c;
        c.contacts.push_back({p, glm::vec3(0, 1, 0)});
        return c;
    }
    // Marks the ground behind a point with the drawn-path mark.
    void drawPathAt(glm::vec3 p) {
        auto& physics = engine::Physics::of(engine());
        // The ray runs along +z for at most 10 units, so p has to lie in front of the ground.
        const auto hit = physics.raycast(p, {0, 0, 1}, 10, session->config().GroundRaycastLayer);
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE(hit);
        auto* collider = dynamic_cast<engine::MeshCollider*>(hit->collider);
        drill::MeshDrawer::DrawTriangleById(collider->sharedMesh(), hit->triangleIndex,
                                            hit->transform, drill::MeshDrawer::ColorChannel::Red);
    }

    engine::Rigidbody* body = nullptr;
};

}  // namespace

TEST_F(DrillJumping, AContactOnTheDrawnPathDoesNotBounceAnyOtherDoes) {
    const glm::vec3 onPath(0, -5, 0), offPath(3, -5, 0);
    drawPathAt(onPath);
    // The second point differs from the marked one in x and the third in height, so both must
    // still bounce.
    for (const auto& [point, bounces] : {std::pair{onPath, false}, std::pair{offPath, true},
                                         std::pair{glm::vec3(0, 5, 0), true}}) {
        body->setVelocity({1, 0, 0});  // moving: the at-rest push stays out of the way
        body->setAngularVelocity({0, 0, 0});
        jumping().OnDrillCollisionEnter(contactAt(point));
        // Grounded holds in every case: the mark suppresses the bounce, not the contact.
        EXPECT_TRUE(jumping().IsGrounded());
        frames(1);
        const bool changed = glm::distance(body->velocity(), glm::vec3(1, 0, 0)) > 1e-3f;
        EXPECT_EQ(changed, bounces) << point.x << "," << point.y;
    }
}

// A velocity longer than 2 is scaled down with its direction kept: (3, 4, 0) has length 5, so the
// factor 2/5 gives (1.2, 1.6, 0). Lengths of about 1.41 and exactly 2 pass unchanged. No frame
// runs before the check, so the cap has to act inside the collision call.
TEST_F(DrillJumping, TheSpeedIsCappedAtTwoInTheSameCall) {
    struct Case {
        glm::vec3 velocity, expected;
    };
    for (const Case c : {Case{{3, 4, 0}, {1.2f, 1.6f, 0}}, Case{{1, 1, 0}, {1, 1, 0}},
                         Case{{0, 2, 0}, {0, 2, 0}}}) {
        body->setVelocity(c.velocity);
        jumping().OnDrillCollisionEnter(contactAt({3, -5, 0}));
        EXPECT_NEAR(glm::distance(body->velocity(), c.expected), 0.0f, 1e-4f)
            << c.velocity.x << "," << c.velocity.y;
    }
}

// No contact is reported here: two frames alone must lift the speed above 0.01.
TEST_F(DrillJumping, ABodyAtRestIsPushedEveryFrame) {
    body->setVelocity({0, 0, 0});
    frames(2);
    EXPECT_GT(glm::length(body->velocity()), 0.01f);
}
