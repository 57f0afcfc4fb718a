/*
 * Checks which systems a GameStateComponent gathers from its object tree, and that GetState
 * returns the same state each time while CreateState makes a new one.
 */
#include "framework/GameStateComponent.h"

#include <gtest/gtest.h>

#include "tests/framework/FrameworkScene.h"

namespace drill::testing {
namespace {

using engine::GameObject;

TEST(GameStateComponent, CollectsOneSystemPerActiveObjectDepthFirst) {
    testing_support::TestEngine t;
    engine::Scene& s = t.scene();
    GameObject& root = s.createObject("State");
    auto& component = root.addComponent<GameStateComponent>();
    auto& own = root.addComponent<Recorder<1>>();
    root.addComponent<Recorder<2>>();  // a second system on one object is not collected
    auto& a = FrameworkScene::add<Recorder<3>>(s, root, "A");
    GameObject& b = s.createObject("B", &root);
    b.addComponent<Recorder<4>>();
    // An inactive object cuts off its whole subtree, so UnderB is not collected although it was
    // never switched off itself.
    b.setActive(false);
    FrameworkScene::add<Recorder<5>>(s, b, "UnderB");
    // C has no system of its own, yet the walk goes on through it to D.
    GameObject& c = s.createObject("C", &root);
    auto& d = FrameworkScene::add<Recorder<6>>(s, c, "D");

    const std::shared_ptr<GameState> state = component.GetState();
    EXPECT_EQ(state->Systems(), (std::vector<IGameSystem*>{&own, &a, &d}));
    EXPECT_EQ(component.systemNames,
              (std::vector<std::string>{"Recorder<1>", "Recorder<3>", "Recorder<6>"}));
    EXPECT_EQ(component.GetState(), state);
    EXPECT_NE(component.CreateState(), state);
}

}  // namespace
}  // namespace drill::testing
