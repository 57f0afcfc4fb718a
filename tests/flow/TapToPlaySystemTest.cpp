// What tap-to-play shows in each stage of the tutorial, and the jump that starts a dig.

#include <gtest/gtest.h>

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "engine/anim/Animator.h"
#include "flow/TapToPlaySystem.h"
#include "ground/Drill.h"
#include "tests/flow/FlowFixture.h"

namespace {

using drill::GameStateID;

// Follows the state between digs from entry to landing, on the real game. Each test brings the
// player record to one stage of the tutorial, enters the state, then checks which screens are open
// and what moves the game on: nothing but time on the first dig, a purchase and then a tap in the
// upgrade step, a tap alone afterwards.
class TapToPlay : public flow_testing::FlowFixture {
protected:
    bool drilling() { return game().drill->Animator()->getBool(drill::TapToPlaySystem::DrillKey); }
    float now() { return engine().clock().time(); }
};

TEST_F(TapToPlay, TheFirstDigJumpsInWithoutATapAndTheDrillingAnimationOutlastsTheJump) {
    session->config().FirstDrillJumpTime = 1.5f;
    session->start();
    // -1 means not seen yet, so each moment is stored once, at the first frame that shows it. The
    // off time also needs the on time, because the animation is off before the jump too.
    float launched = -1, on = -1, landed = -1, off = -1;
    for (int i = 0; i < 180; ++i) {
        engine().runFrame();
        if (launched < 0 && inState(GameStateID::TapToPlay)) {
            launched = now();
            EXPECT_FALSE(isOpen("TapToPlayUI"));
            EXPECT_FALSE(isOpen("UpgradesUI"));
        }
        if (on < 0 && drilling()) on = now();
        if (landed < 0 && inState(GameStateID::Game)) landed = now();
        if (on >= 0 && off < 0 && !drilling()) off = now();
    }
    ASSERT_GE(launched, 0);
    // Moments are only seen at whole frames, so each may be off by one; 1.5 frames is 0.025 s.
    const float frame = 1.0f / 60.0f;
    // For a jump of 1.5 s the drilling starts 0.5 s before the landing and stops 0.25 s after it.
    EXPECT_NEAR(on - launched, 1.0f, 1.5f * frame);
    EXPECT_NEAR(landed - launched, 1.5f, 1.5f * frame);
    EXPECT_NEAR(off - launched, 1.75f, 1.5f * frame);
    const glm::vec3 p = game().drill->transform().position();
    EXPECT_EQ(p, session->layout().flow.firstDigPoint);
}

TEST_F(TapToPlay, WhileTheUpgradeStepWaitsOnlyThePurchaseOpensTheTapScreen) {
    startDig();
    player().tutorialDrawStepComplete = true;
    // With an empty wallet, the purchase below can only be paid from what entering the state
    // gives.
    player().wallet.SetMoney(0);
    enter(GameStateID::TapToPlay);
    EXPECT_TRUE(isOpen("UpgradesUI"));
    EXPECT_FALSE(isOpen("TapToPlayUI"));
    EXPECT_FALSE(click("Canvas/TapToPlayUI/Panel/Tap"));

    // Lifetime is tried only if the Mining click fails, so at most one upgrade is bought.
    ASSERT_TRUE(click("Canvas/UpgradesUI/Panel/Mining") ||
                click("Canvas/UpgradesUI/Panel/Lifetime"));  // the tutorial's 20 buys one
    EXPECT_TRUE(isOpen("TapToPlayUI"));
    EXPECT_TRUE(isOpen("UpgradesUI"));

    // The tap closes both screens, and the dig begins when the drill lands.
    ASSERT_TRUE(click("Canvas/TapToPlayUI/Panel/Tap"));
    EXPECT_FALSE(isOpen("TapToPlayUI"));
    EXPECT_FALSE(isOpen("UpgradesUI"));
    // The cast drops a part of a frame; the two extra frames cover that and the landing.
    frames(static_cast<int>(session->config().FirstDrillJumpTime * 60) + 2);
    EXPECT_TRUE(inState(GameStateID::Game));
    EXPECT_TRUE(isOpen("DepthUI"));
}

TEST_F(TapToPlay, InNormalPlayBothScreensWaitForTheTap) {
    startDig();
    finishTutorial();
    enter(GameStateID::TapToPlay);
    // Two seconds without a touch must not start the dig.
    frames(120);
    EXPECT_TRUE(inState(GameStateID::TapToPlay));
    EXPECT_TRUE(isOpen("TapToPlayUI"));
    EXPECT_TRUE(isOpen("UpgradesUI"));
    // A touch on the upgrades panel's background does not reach the tap area under it.
    auto tapAt = [&](glm::vec2 p) {
        // Press and release get a frame each, so the game sees a whole touch.
        engine().input().press(p);
        frames(1);
        engine().input().release(p);
        frames(1);
    };
    const auto& panel = session->layout().flow.upgradesPanel;
    tapAt({panel.x + panel.width / 2, panel.y + 5});
    EXPECT_TRUE(isOpen("TapToPlayUI"));
    // The same touch off the panel closes both screens, so it was the panel that stopped the first
    // one.
    tapAt({540, 400});
    EXPECT_FALSE(isOpen("TapToPlayUI"));
    EXPECT_FALSE(isOpen("UpgradesUI"));
}

}  // namespace
