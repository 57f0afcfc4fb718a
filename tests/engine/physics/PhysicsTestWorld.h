/*
 * Gives the physics tests one shared log: the Recorders of a World append to its `events`, so
 * lines from different objects stand in the order the callbacks arrived.
 */
#pragma once
// A headless engine with the physics service, and a component that writes down every physics
// callback it receives.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "tests/support/TestEngine.h"

namespace physics_test {

struct World {
    testing_support::TestEngine t;
    // Members are initialised in declaration order, so `t` must stay above this line, which calls
    // into its engine.
    engine::Physics& physics = t.engine.addService<engine::Physics>();
    std::vector<std::string> events;
    engine::Scene& scene() { return t.scene(); }
};

struct Recorder : engine::Component {
    std::vector<std::string>* events;
    std::vector<engine::Collision> collisions;  // enters only
    explicit Recorder(std::vector<std::string>& e) : events(&e) {}
    // On Zone, with Drill's collider as `other`, "enters" gives "Zone enters Drill".
    void note(const char* what, const engine::Collider& other) {
        events->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
    }
    void onTriggerEnter(engine::Collider& o) override { note("enters", o); }
    void onTriggerExit(engine::Collider& o) override { note("leaves", o); }
    void onCollisionEnter(const engine::Collision& c) override {
        note("touches", *c.collider);
        collisions.push_back(c);
    }
    void onCollisionExit(const engine::Collision& c) override { note("parts from", *c.collider); }
};

}  // namespace physics_test
