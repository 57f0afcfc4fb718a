// The drill's lifetime on the real default scene: whole-second ticks on the timer beside the
// drill, the explosion when the time is up, the tutorial's hold and the finish line.

#include "mining/DrillLifetimeSystem.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/records/PlayerData.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "mining/DrillLifeTimer.h"
#include "tests/mining/MiningGame.h"

namespace drill::testing {
namespace {

class Lifetime : public MiningGame {
protected:
    DrillLifetimeSystem& lifetime() { return system<DrillLifetimeSystem>(); }
    engine::Image& fill() { return *lifetime().drillLifeTimer->fillImage; }
    bool timerShown() { return lifetime().drillLifeTimer->gameObject().activeSelf(); }
    // Enters the dig again with this lifetime; returns the time the countdown began.
    double arm(float seconds, bool tutorialCompleted) {
        stats().lifetime = seconds;
        Bootstrap::Instance()->PlayerData()->tutorialCompleted = tutorialCompleted;
        lifetime().OnStateEnter();
        return now();
    }
};

TEST_F(Lifetime, TheCountdownTicksEverySecondAndTheDrillExplodesWhenItIsUsedUp) {
    struct Case {
        float lifetime;
        std::vector<float> remaining;  // after the ticks at seconds 0, 1, 2
        std::vector<float> fills;      // where each tick's fill tween has arrived, a second on
    };
    for (const Case& c : {Case{3, {2, 1, 0}, {0.667f, 0.333f, 0}},
                          Case{2.5f, {1.5f, 0.5f, -0.5f}, {0.6f, 0.2f, 0}}}) {
        game().drill->Models().front()->setActive(true);
        explodedAt = -1;
        const double start = arm(c.lifetime, true);
        for (std::size_t tick = 0; tick < 3; ++tick) {
            EXPECT_FLOAT_EQ(lifetime().RemainingTime(), c.remaining[tick]) << c.lifetime;
            runSeconds(1.0 - 1.0 / 60);
            EXPECT_NEAR(fill().fillAmount(), c.fills[tick], 1e-3f) << c.lifetime;
            EXPECT_LT(explodedAt, 0);
            runSeconds(1.0 / 60);
        }
        EXPECT_NEAR(explodedAt - start, 3.0, 1.5 / 60) << c.lifetime;
        EXPECT_FALSE(game().drill->Models().front()->activeSelf());  // the drill is hidden
        EXPECT_FALSE(timerShown());
        EXPECT_EQ(fill().fillAmount(), 1);  // full again for the next level
    }
}

TEST_F(Lifetime, TheTimerWarnsInItsLastSecondsAndLooksItselfAgainNextLevel) {
    const glm::vec4 ownColor = fill().color;
    arm(5, true);  // ticks at seconds 0 to 4 with 5 to 1 seconds left
    runSeconds(1.5);
    EXPECT_FALSE(lifetime().drillLifeTimer->Warning());
    EXPECT_EQ(fill().color, ownColor);
    runSeconds(1.0);  // the tick at second 2 leaves 3 seconds
    ASSERT_TRUE(lifetime().drillLifeTimer->Warning());
    EXPECT_GT(fill().color.r, 0.9f);
    EXPECT_LT(fill().color.g, 0.3f);  // red once the beat has settled
    runSeconds(3.0);                  // the explosion
    EXPECT_FALSE(lifetime().drillLifeTimer->Warning());
    EXPECT_EQ(fill().color, ownColor);
}

TEST_F(Lifetime, OnAFirstGameTheTimerWaitsForTheTutorial) {
    const double armed = arm(2, false);
    EXPECT_TRUE(timerShown());
    runSeconds(4);
    EXPECT_LT(explodedAt, 0);
    EXPECT_EQ(fill().fillAmount(), 1);
    engine::SignalBus::of(engine()).get<LaunchLifeTimerSignal>().dispatch();
    const double launched = now();
    runSeconds(2.5);
    EXPECT_NEAR(explodedAt - launched, 2.0, 1.5 / 60);
    EXPECT_GT(launched - armed, 3.9);
}

TEST_F(Lifetime, ATutorialPressBeforeTheDigBeginsStartsTheCountdownWithTheDig) {
    // The first press may come during the first jump, before the dig's state is entered: here
    // the last dig has ended and the next one has not begun.
    Bootstrap::Instance()->PlayerData()->tutorialCompleted = false;
    engine::SignalBus::of(engine()).get<FinishReachedSignal>().dispatch();
    engine::SignalBus::of(engine()).get<LaunchLifeTimerSignal>().dispatch();
    runSeconds(1);
    EXPECT_LT(explodedAt, 0);
    const double armed = arm(2, false);
    runSeconds(2.5);
    EXPECT_NEAR(explodedAt - armed, 2.0, 1.5 / 60);
}

TEST_F(Lifetime, ReachingTheFinishStopsTheCountdownAndResetsTheTimer) {
    arm(5, true);
    runSeconds(1.5);
    EXPECT_LT(fill().fillAmount(), 1);
    engine::SignalBus::of(engine()).get<FinishReachedSignal>().dispatch();
    EXPECT_FALSE(timerShown());
    EXPECT_EQ(fill().fillAmount(), 1);
    runSeconds(6);
    EXPECT_LT(explodedAt, 0);
    EXPECT_EQ(fill().fillAmount(), 1);
}

TEST_F(Lifetime, TheTimerHangsBesideTheDrillOnTheScreen) {
    arm(5, true);
    const glm::vec3 at = game().drill->transform().position();
    game().drill->transform().setPosition(at + glm::vec3(1, -2, 0));
    frames(1);
    const glm::vec3 point = game().drill->transform().position() + lifetime().drillLifeTimerOffset;
    const glm::vec3 screen = game().mainCamera->worldToScreenPoint(point);
    const engine::Rect r = fill().gameObject().parent()->getComponent<engine::Image>()->worldRect();
    EXPECT_NEAR(r.center().x, screen.x, 1.0f);
    EXPECT_NEAR(r.center().y, screen.y, 1.0f);
}

}  // namespace
}  // namespace drill::testing
