/*
 * Checks how bodies move under gravity, forces and torques, reading the results back from the
 * Rigidbody and its transform after a number of frames. A frame is one step of 1/60 second, so 60
 * frames make one second. Settings and pushes are applied between frames and take effect in those
 * that follow. The last test leaves the physics service out altogether.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestWorld.h"

using namespace engine;
using physics_test::World;

namespace {

// A body is kinematic until told otherwise, so it is made dynamic here. `size` is the full width,
// height and depth.
Rigidbody& dynamicBox(World& w, const char* name, glm::vec3 at, glm::vec3 size) {
    GameObject& o = w.scene().createObject(name);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>(size);
    auto& rb = o.addComponent<Rigidbody>();
    rb.setKinematic(false);
    return rb;
}

}  // namespace

TEST(Rigidbody, ADynamicBodyFallsUnderGravityAndOthersStayPut) {
    World w;
    Rigidbody& falling = dynamicBox(w, "Falling", glm::vec3(0.0f), glm::vec3(1.0f));
    Rigidbody& floating = dynamicBox(w, "Floating", {5.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
    floating.setUseGravity(false);
    GameObject& parked = w.scene().createObject("Parked");
    parked.transform().setPosition({-5.0f, 0.0f, 0.0f});
    parked.addComponent<Rigidbody>();  // kinematic
    parked.addComponent<SphereCollider>();

    // Speed grows before each move, so the fall is 9.81 / 3600 * (1 + 2 + ... + 60), about 4.99
    // against 4.905, within the tolerance of 0.1.
    w.t.frames(60);
    // Bullet integrates velocity first, so one second of 60 steps falls a little over g/2.
    EXPECT_NEAR(falling.transform().position().y, -9.81f / 2.0f, 0.1f);
    EXPECT_NEAR(falling.velocity().y, -9.81f, 1e-3f);
    EXPECT_EQ(floating.transform().position(), glm::vec3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(parked.transform().position(), glm::vec3(-5.0f, 0.0f, 0.0f));
    EXPECT_EQ(parked.getComponent<Rigidbody>()->velocity(), glm::vec3(0.0f));
}

TEST(Rigidbody, ForcesActOverTheNextStepScaledByMass) {
    const float step = 1.0f / 60.0f;
    const struct {
        ForceMode mode;
        // Force and Acceleration act for one step, the other two in full at once; Force and
        // Impulse are divided by the mass. That gives about 0.083, 0.167, 5 and 10.
        float expected;  // velocity after a push of 10 on a body of mass 2
    } cases[] = {{ForceMode::Force, 10.0f / 2.0f * step},
                 {ForceMode::Acceleration, 10.0f * step},
                 {ForceMode::Impulse, 10.0f / 2.0f},
                 {ForceMode::VelocityChange, 10.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        World w;
        Rigidbody& rb = dynamicBox(w, "Box", glm::vec3(0.0f), glm::vec3(1.0f));
        rb.setUseGravity(false);
        rb.setMass(2.0f);
        w.t.frames(1);
        rb.addForce({10.0f, 0.0f, 0.0f}, c.mode);
        w.t.frames(1);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);
        w.t.frames(1);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f) << "the push is not repeated";
        EXPECT_EQ(rb.angularVelocity(), glm::vec3(0.0f));
    }
}

TEST(Rigidbody, AForceThroughTheCentreOfMassGivesNoSpinAndATorqueTurnsTheBodyAboutIt) {
    World w;
    Rigidbody& rb = dynamicBox(w, "Drill", {0.0f, 3.0f, 0.0f}, {1.0f, 2.0f, 1.0f});
    rb.setUseGravity(false);
    rb.setPlanar(true);
    // Puts the centre of mass in the middle of the box's bottom face, 1 below the origin. addForce
    // pushes through that point, not the origin, so the sideways pushes must cause no turn.
    rb.setCenterOfMass({0.0f, -1.0f, 0.0f});
    w.t.frames(1);
    for (int i = 0; i < 10; ++i) {
        rb.addForce({20.0f, 50.0f, 0.0f});
        w.t.frames(1);
    }
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::length(rb.transform().eulerAngles()), 0.0f, 1e-3f);
    EXPECT_GT(rb.velocity().x, 0.0f);

    // Stops the drift left by the pushes; otherwise the centre of mass would move on and could not
    // be compared after the turning.
    rb.setVelocity(glm::vec3(0.0f));
    const glm::vec3 com = rb.transform().transformPoint(rb.centerOfMass());
    for (int i = 0; i < 20; ++i) {
        rb.addTorque({3.0f, 3.0f, 3.0f});
        w.t.frames(1);
    }
    const glm::vec3 w1 = rb.angularVelocity();
    EXPECT_GT(w1.z, 0.1f);
    EXPECT_EQ(w1.x, 0.0f) << "planar bodies turn about z only";
    EXPECT_EQ(w1.y, 0.0f);
    EXPECT_GT(rb.transform().eulerAngles().z, 5.0f);
    const glm::vec3 comNow = rb.transform().transformPoint(rb.centerOfMass());
    EXPECT_NEAR(glm::length(comNow - com), 0.0f, 1e-3f) << "it turns about its centre of mass";
    EXPECT_GT(glm::length(rb.transform().position() - glm::vec3(0.0f, 3.0f, 0.0f) -
                          glm::vec3(comNow.x - com.x, 0.0f, 0.0f)),
              0.05f)
        << "so its origin swings round";
}

TEST(Rigidbody, ACentreOfMassBeyondTheFootprintTipsALandingBoxOver) {
    // The box reaches 0.5 either side of its origin. A centre of mass at 0.9 has nothing under it,
    // so the box tips over its right edge, a negative turn about z.
    for (float comX : {0.0f, 0.9f}) {
        SCOPED_TRACE(comX);
        World w;
        GameObject& ground = w.scene().createObject("Ground");
        ground.transform().setPosition({0.0f, -0.5f, 0.0f});
        ground.addComponent<BoxCollider>(glm::vec3(20.0f, 1.0f, 20.0f));
        Rigidbody& rb = dynamicBox(w, "Box", {0.0f, 1.0f, 0.0f}, glm::vec3(1.0f));
        rb.setPlanar(true);
        rb.setCenterOfMass({comX, 0.0f, 0.0f});
        w.t.frames(120);
        float angle = rb.transform().eulerAngles().z;
        // Brings the angle into the range -180 to 180: 330 degrees becomes -30, so a tip to the
        // right reads as negative.
        if (angle > 180.0f) angle -= 360.0f;
        if (comX == 0.0f)
            EXPECT_NEAR(angle, 0.0f, 0.5f);
        else
            EXPECT_LT(angle, -20.0f);
        EXPECT_NEAR(rb.transform().position().z, 0.0f, 1e-5f);
    }
}

TEST(Rigidbody, TheSameRunGivesTheSameResult) {
    auto run = [] {
        World w;
        GameObject& ground = w.scene().createObject("Ground");
        ground.transform().setPosition({0.0f, -0.5f, 0.0f});
        ground.addComponent<BoxCollider>(glm::vec3(20.0f, 1.0f, 20.0f));
        Rigidbody& rb = dynamicBox(w, "Box", {0.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 1.0f});
        rb.setCenterOfMass({0.2f, -0.6f, 0.0f});
        for (int i = 0; i < 90; ++i) {
            // The pushes depend only on `i`, from -3 to 3 sideways and from -2 to 2 in torque, so
            // two runs get the same input and are compared without a tolerance.
            rb.addForce({(i % 7) - 3.0f, 15.0f, 0.0f});
            rb.addTorque({0.0f, 0.0f, (i % 5) - 2.0f});
            w.t.frames(1);
        }
        return std::pair(rb.transform().position(), rb.transform().rotation());
    };
    const auto first = run();
    EXPECT_EQ(run(), first);
}

TEST(Rigidbody, WithoutThePhysicsServiceBodiesAndCollidersDoNothing) {
    testing_support::TestEngine t;
    GameObject& o = t.scene().createObject("Drill");
    auto& rb = o.addComponent<Rigidbody>();
    rb.setKinematic(false);
    o.addComponent<SphereCollider>();
    // The velocity is stored and can be read back, but without the service nothing moves the
    // object and the force does not change the velocity.
    rb.setVelocity({1.0f, 0.0f, 0.0f});
    rb.addForce({5.0f, 0.0f, 0.0f});
    t.frames(10);
    EXPECT_EQ(o.transform().position(), glm::vec3(0.0f));
    EXPECT_EQ(rb.velocity(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(t.log.lines().empty());
}
