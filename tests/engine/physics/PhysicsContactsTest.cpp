/*
 * Checks which trigger and collision callbacks objects receive, when they come and in what order.
 * Every test works in a fresh World: it places colliders, runs frames with `w.t.frames(n)` and
 * compares the lines that Recorder components have written to `w.events`. Moving a transform
 * reports nothing by itself; the callbacks come in the frames that follow. So the tests clear the
 * list, make one change, run frames and compare, and where they compare with a plain list the
 * order of delivery counts too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsTestWorld.h"

using namespace engine;
using physics_test::Recorder;
using physics_test::World;
using Events = std::vector<std::string>;

namespace {

GameObject& zone(World& w) {
    GameObject& z = w.scene().createObject("Zone");
    z.addComponent<SphereCollider>(0.5f).setTrigger(true);
    z.addComponent<Recorder>(w.events);
    return z;
}

// A kinematic drill body with a sphere on its own object, parked away from the zone.
GameObject& drill(World& w) {
    GameObject& d = w.scene().createObject("Drill");
    d.transform().setPosition({5.0f, 0.0f, 0.0f});
    d.addComponent<Rigidbody>();
    d.addComponent<SphereCollider>(0.5f);
    d.addComponent<Recorder>(w.events);
    return d;
}

// Destroys the other object from inside the callback, while others are still due to be told about
// the same pair.
struct Destroyer : Component {
    void onTriggerEnter(Collider& other) override { scene().destroyImmediate(other.gameObject()); }
};

struct Thrower : Component {
    void onTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

}  // namespace

TEST(PhysicsTriggers, AnObjectMovedByItsTransformEntersAndLeavesOnceAfterTheStep) {
    enum class Mover { KinematicBody, PlainCollider, ChildOfABody };
    const struct {
        Mover mover;
        const char* name;
        Events entered;
    } cases[] = {
        {Mover::KinematicBody, "kinematic body", {"Zone enters Drill", "Drill enters Zone"}},
        // Two colliders that no body moves are scenery to each other: nothing is reported.
        {Mover::PlainCollider, "collider without a body", {}},
        {Mover::ChildOfABody,
         "collider on a child of a body",
         {"Zone enters Bit", "Bit enters Zone", "Drill enters Zone"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        zone(w);
        GameObject& d = w.scene().createObject("Drill");
        d.transform().setPosition({5.0f, 0.0f, 0.0f});
        d.addComponent<Recorder>(w.events);
        if (c.mover != Mover::PlainCollider) d.addComponent<Rigidbody>();
        if (c.mover == Mover::ChildOfABody) {
            // The body gets no collider of its own here, so whatever Drill hears comes from its
            // parts. Zone names the part it met, while both Bit and Drill hear of Zone.
            GameObject& bit = w.scene().createObject("Bit", &d);
            bit.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
            bit.addComponent<SphereCollider>(0.5f);
            bit.addComponent<Recorder>(w.events);
            // A second part, away from the zone, so the body's parts must be told apart.
            GameObject& tail = w.scene().createObject("Tail", &d);
            tail.transform().setLocalPosition({3.0f, 1.0f, 0.0f});
            tail.addComponent<SphereCollider>(0.5f);
            tail.addComponent<Recorder>(w.events);
        } else {
            d.addComponent<SphereCollider>(0.5f);
        }
        w.t.frames(2);
        // Bit sits 1 above its body, so the body goes to y = -1 to bring Bit to (0.3, 0, 0),
        // inside the zone. Tail lands at (3.3, 0, 0), out of reach, and must stay silent.
        const float y = c.mover == Mover::ChildOfABody ? -1.0f : 0.0f;
        d.transform().setPosition({0.3f, y, 0.0f});
        EXPECT_TRUE(w.events.empty()) << "nothing before the step";
        w.t.frames(3);
        EXPECT_EQ(w.events, c.entered);

        w.events.clear();
        d.transform().setPosition({5.0f, y, 0.0f});
        w.t.frames(3);
        Events left = c.entered;
        // Both words have six letters, so "Zone enters Drill" becomes "Zone leaves Drill"; leaving
        // must follow the same order as entering.
        for (std::string& e : left) e.replace(e.find("enters"), 6, "leaves");
        EXPECT_EQ(w.events, left);
    }
}

TEST(PhysicsTriggers, DisablingATriggerEndsItsPairsAndEnablingItFindsThemAgain) {
    World w;
    GameObject& z = zone(w);
    GameObject& d = drill(w);
    d.transform().setPosition({0.0f, 0.0f, 0.0f});
    w.t.frames(1);
    w.events.clear();

    z.getComponent<SphereCollider>()->setEnabled(false);
    w.t.frames(2);
    EXPECT_EQ(w.events, (Events{"Zone leaves Drill", "Drill leaves Zone"}));

    w.events.clear();
    z.getComponent<SphereCollider>()->setEnabled(true);
    w.t.frames(2);
    // Nothing has moved, so the pair is found from the overlap alone. Which side hears first is
    // left open here.
    EXPECT_THAT(w.events, testing::UnorderedElementsAre("Zone enters Drill", "Drill enters Zone"));
}

// As a blast collecting its pieces: many colliders and the body's trigger switched off in one
// frame leave together, at once for rays and after the step for pairs, and come back whole.
TEST(PhysicsTriggers, ManyCollidersSwitchedOffInOneFrameLeaveTogetherAndComeBack) {
    World w;
    GameObject& drillBody = drill(w);
    drillBody.transform().setPosition({0.0f, 0.0f, 0.0f});
    // Blast has no Recorder, but its trigger belongs to the drill's body, so the Recorder on Drill
    // hears about its pairs.
    GameObject& blast = w.scene().createObject("Blast", &drillBody);
    blast.addComponent<SphereCollider>(3.0f).setTrigger(true);
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 20; ++i) {
        GameObject& p = w.scene().createObject("Piece" + std::to_string(i));
        p.transform().setPosition({0.1f * static_cast<float>(i) - 1.0f, 1.0f, 0.0f});
        p.setLayer(5);
        p.addComponent<SphereCollider>(0.2f).setTrigger(true);
        p.addComponent<Recorder>(w.events);
        pieces.push_back(&p);
    }
    // Counts only the pieces' own lines; Drill's lines for the same pairs read like "Drill enters
    // Piece3" and do not match.
    const auto entered = [&] {
        return std::count_if(w.events.begin(), w.events.end(), [](const std::string& e) {
            return e.find(" enters Blast") != std::string::npos;
        });
    };
    const auto rayHitsAPiece = [&] {
        // The ray goes through the centre of Piece0 and also clips Piece1, 0.1 to the side, but
        // meets Piece0 first, at z = -0.2. The layer mask keeps out Blast, whose larger sphere
        // lies in front of both.
        const auto hit = w.physics.raycast({-1.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 10.0f,
                                           engine::layerBit(5), true);
        return hit && hit->collider->gameObject().name() == "Piece0";
    };
    w.t.frames(2);
    EXPECT_EQ(entered(), 20);
    ASSERT_TRUE(rayHitsAPiece());

    w.events.clear();
    for (GameObject* p : pieces) p->setActive(false);
    blast.setActive(false);
    EXPECT_FALSE(rayHitsAPiece());  // gone for rays before any step
    w.t.frames(2);
    // Twenty pairs end and each gives two lines, one from the piece and one from the Recorder on
    // Drill.
    EXPECT_EQ(
        std::count_if(w.events.begin(), w.events.end(),
                      [](const std::string& e) { return e.find("leaves") != std::string::npos; }),
        20 + 20);  // each piece leaves the blast and the drill's own sphere
    EXPECT_EQ(entered(), 0);

    w.events.clear();
    for (GameObject* p : pieces) p->setActive(true);
    blast.setActive(true);
    w.t.frames(2);
    EXPECT_EQ(entered(), 20);
    EXPECT_TRUE(rayHitsAPiece());
}

TEST(PhysicsTriggers, AGrowingTriggerOnABodyFindsStaticCollidersWithoutBodies) {
    World w;
    // The boxes reach 0.25 either side of x = 0, 2 and 9. From x = 1 a radius of 0.1 touches none
    // of them, while 1.5 spans -0.5 to 2.5 and takes in the first two.
    for (float x : {0.0f, 2.0f, 9.0f}) {
        GameObject& ore = w.scene().createObject("Ore" + std::to_string(static_cast<int>(x)));
        ore.transform().setPosition({x, 0.0f, 0.0f});
        ore.addComponent<BoxCollider>(glm::vec3(0.5f));
    }
    GameObject& blast = w.scene().createObject("Blast");
    blast.transform().setPosition({1.0f, 0.0f, 0.0f});
    blast.addComponent<Rigidbody>();
    auto& sphere = blast.addComponent<SphereCollider>(0.1f);
    sphere.setTrigger(true);
    blast.addComponent<Recorder>(w.events);
    w.t.frames(1);
    EXPECT_TRUE(w.events.empty());
    sphere.setRadius(1.5f);
    w.t.frames(1);
    EXPECT_EQ(w.events, (Events{"Blast enters Ore0", "Blast enters Ore2"}));
}

TEST(PhysicsTriggers, DestroyingTheOtherObjectInsideOnTriggerEnterStopsItsDelivery) {
    World w;
    GameObject& z = w.scene().createObject("Zone");
    z.addComponent<SphereCollider>(0.5f).setTrigger(true);
    // Added before the Recorder so that it acts first; the drill is gone by the time the
    // Recorder's turn would come.
    z.addComponent<Destroyer>();
    z.addComponent<Recorder>(w.events);
    drill(w).transform().setPosition({0.0f, 0.0f, 0.0f});
    w.t.frames(3);
    EXPECT_TRUE(w.events.empty()) << "the drill is gone before anyone else hears of it";
    EXPECT_EQ(w.scene().find("Drill"), nullptr);
    EXPECT_TRUE(w.t.log.lines().empty());
}

TEST(PhysicsTriggers, AThrowingCallbackIsReportedAndDeliveryGoesOn) {
    World w;
    GameObject& z = w.scene().createObject("Zone");
    z.addComponent<SphereCollider>(0.5f).setTrigger(true);
    z.addComponent<Thrower>();
    z.addComponent<Recorder>(w.events);
    drill(w).transform().setPosition({0.0f, 0.0f, 0.0f});
    w.t.frames(1);
    EXPECT_TRUE(w.t.log.contains("exception in Thrower.onTriggerEnter on 'Zone': boom"));
    EXPECT_EQ(w.events, (Events{"Zone enters Drill", "Drill enters Zone"}));
}

TEST(PhysicsCollisions, ABallLandingOnTheGroundTouchesItWithContactPointsAndPartsWhenLifted) {
    World w;
    GameObject& ground = w.scene().createObject("Ground");
    // Puts the top of the ground at y = 0. The ball's lowest point starts at y = 1.5, and at rest
    // its centre is one radius up, at 0.5.
    ground.transform().setPosition({0.0f, -0.5f, 0.0f});
    ground.addComponent<BoxCollider>(glm::vec3(10.0f, 1.0f, 10.0f));
    auto& groundSeen = ground.addComponent<Recorder>(w.events);
    GameObject& ball = w.scene().createObject("Ball");
    ball.transform().setPosition({1.0f, 2.0f, 0.0f});
    ball.addComponent<Rigidbody>().setKinematic(false);
    ball.addComponent<SphereCollider>(0.5f);
    auto& ballSeen = ball.addComponent<Recorder>(w.events);

    // Stops at the first contact, so the checks see the landing itself; the limit of 120 frames
    // ends the wait if the ball never lands.
    for (int i = 0; i < 120 && ballSeen.collisions.empty(); ++i) w.t.frames(1);
    ASSERT_EQ(ballSeen.collisions.size(), 1u);
    const Collision& hit = ballSeen.collisions.front();
    EXPECT_EQ(hit.collider, ground.getComponent<BoxCollider>());
    EXPECT_EQ(hit.gameObject, &ground);
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].point.x, 1.0f, 0.05f);
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f) << "from the ground towards the ball";
    // The same contact from the ground's side: the rigidbody is now the ball's, and the normal is
    // reversed because it points from the other object to the one being told.
    ASSERT_EQ(groundSeen.collisions.size(), 1u);
    EXPECT_EQ(groundSeen.collisions[0].rigidbody, ball.getComponent<Rigidbody>());
    EXPECT_NEAR(groundSeen.collisions[0].contacts.at(0).normal.y, -1.0f, 1e-3f);

    w.t.frames(60);
    EXPECT_EQ(w.events, (Events{"Ground touches Ball", "Ball touches Ground"}))
        << "a resting ball keeps touching";
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);

    w.events.clear();
    ball.transform().setPosition({1.0f, 5.0f, 0.0f});
    w.t.frames(1);
    EXPECT_EQ(w.events, (Events{"Ground parts from Ball", "Ball parts from Ground"}));
}
