// The drill's travel along the route, on the real default scene with hand-placed path points.

#include <gtest/gtest.h>

#include "data/config/GameConfig.h"
#include "data/records/DrillStats.h"
#include "engine/anim/Animator.h"
#include "engine/pool/ObjectPool.h"
#include "engine/tween/Tweens.h"
#include "ground/Drill.h"
#include "ground/DrillMovementSystem.h"
#include "ground/PathPoint.h"
#include "mining/Mineable.h"
#include "tests/support/GameFixture.h"

using drill::DrillMovementSystem;

TEST(DrillMovementStep, LandsOnThePointOrStepsAlongTheWay) {
    struct Case {
        glm::vec3 from, to;
        float step;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, -1, 0}, 0.25f, {0, -0.25f, 0}},  // an ordinary step
        {{0, 0, 0}, {0, -1, 0}, 1.5f, {0, -1, 0}},       // larger than the rest: lands on it
        {{0, 0, 0}, {0, -1, 0}, 1.0f, {0, -1, 0}},       // exactly the rest
        {{0, 0, 0}, {0, -1, 0}, -0.5f, {0, 0.5f, 0}},    // negative: away by |step|
        {{2, 2, 0}, {2, 2, 0}, -0.5f, {2, 2, 0}},        // standing on it
    };
    for (const Case& c : cases) {
        const glm::vec3 got = DrillMovementSystem::StepTowards(c.from, c.to, c.step);
        EXPECT_NEAR(glm::distance(got, c.expected), 0.0f, 1e-6f) << "step " << c.step;
    }
}

namespace {

class DrillMovement : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startDig();
        // No ore in the way: touching ore would slow the drill down.
        for (drill::Mineable* m : game().mineables)
            engine().scene().destroyImmediate(m->gameObject());
        game().mineables.clear();
        // Hold the finger above the surface: the brush finds no ground and draws nothing.
        engine().input().press({540, 100});
        frames(1);
    }

    drill::PathPoint& addPoint(glm::vec3 p) {
        auto& tmpl = session->config().PathPointPrefab->gameObject();
        auto& obj = engine().service<engine::ObjectPool>().get(tmpl, p, glm::quat(1, 0, 0, 0));
        auto* point = obj.getComponent<drill::PathPoint>();
        point->Id = static_cast<int>(game().pathPoints.size());
        game().pathPoints.push_back(point);
        return *point;
    }
    DrillMovementSystem& movement() {
        return *drill::Bootstrap::Instance()->GetSystem<DrillMovementSystem>();
    }
    glm::vec3 drillAt() { return game().drill->transform().position(); }
};

}  // namespace

TEST_F(DrillMovement, SpeedFollowsDamageAndTheMiningSlowdown) {
    struct Case {
        float damage, percent, unitsPerSecond;
    };
    for (const Case c : {Case{5, 100, 5}, Case{5, 40, 2}, Case{2, 100, 2}, Case{5, -40, -2}}) {
        const glm::vec3 start = drillAt();
        game().drill->DrillStats->damage = c.damage;
        game().speedPercentModifier = c.percent;
        addPoint(start);
        addPoint(start + glm::vec3(0, -30, 0));
        movement().CheckPointId(0);
        frames(30);  // the first step is made in the frame the drill starts
        const float travelled = start.y - drillAt().y;
        EXPECT_NEAR(travelled, c.unitsPerSecond * 0.5f, 1e-3f) << c.damage << " " << c.percent;
        EXPECT_TRUE(movement().IsMoving());
        // A new press halts it, and the next case starts from where it stands.
        engine().input().release({540, 100});
        frames(1);
        engine().input().press({540, 100});
        frames(1);
        EXPECT_FALSE(movement().IsMoving());
        game().pathPoints.clear();
    }
}

TEST_F(DrillMovement, PointsCloserThanATenthArePassedWithoutAFrameOfMovement) {
    const glm::vec3 start = drillAt();
    game().drill->DrillStats->damage = 6;  // 0.1 a frame
    addPoint(start);
    addPoint(start + glm::vec3(0.05f, 0, 0));
    addPoint(start + glm::vec3(0.05f, -0.05f, 0));
    addPoint(start + glm::vec3(2, 0, 0));
    const std::size_t others = engine::Tweens::of(engine()).activeCount();  // the lifetime dial
    movement().CheckPointId(0);
    frames(1);
    // In its first frame the drill already stepped towards the far point, past the near ones,
    // with one rotation tween left (each new target killed the previous one).
    EXPECT_NEAR(glm::distance(drillAt(), start + glm::vec3(0.1f, 0, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(engine::Tweens::of(engine()).activeCount(), others + 1);
}

TEST_F(DrillMovement, ReachingTheLastPointStopsUntilAPointReportsTheDrillAgain) {
    const glm::vec3 start = drillAt();
    addPoint(start);
    addPoint(start + glm::vec3(0, -0.5f, 0));
    movement().CheckPointId(0);
    frames(40);
    EXPECT_FALSE(movement().IsMoving());
    EXPECT_EQ(movement().LastPointId(), -1);
    EXPECT_NEAR(drillAt().y, start.y - 0.5f, 0.1f);
    const glm::vec3 stopped = drillAt();
    addPoint(start + glm::vec3(0, -2, 0));
    frames(10);
    EXPECT_EQ(drillAt(), stopped);
}

TEST_F(DrillMovement, APressWhileMovingHaltsTheDrillAndLowersTheAnimatorFlag) {
    const glm::vec3 start = drillAt();
    addPoint(start);
    addPoint(start + glm::vec3(0, -10, 0));
    movement().CheckPointId(0);
    frames(5);
    auto* animator = game().drill->Animator();
    ASSERT_TRUE(movement().IsMoving());
    EXPECT_TRUE(animator->getBool(DrillMovementSystem::DrillKey()));
    engine().input().release({540, 100});
    frames(1);
    engine().input().press({540, 100});
    frames(1);
    const glm::vec3 halted = drillAt();
    frames(5);
    EXPECT_FALSE(movement().IsMoving());
    EXPECT_EQ(movement().LastPointId(), -1);
    EXPECT_FALSE(animator->getBool(DrillMovementSystem::DrillKey()));
    EXPECT_EQ(drillAt(), halted);
}

TEST_F(DrillMovement, AfterTheExplosionThePointerIsIgnored) {
    const glm::vec3 start = drillAt();
    addPoint(start);
    addPoint(start + glm::vec3(0, -10, 0));
    game().drillExploded = true;
    movement().CheckPointId(0);
    frames(5);
    EXPECT_FALSE(movement().IsMoving());
    EXPECT_EQ(drillAt(), start);
}
