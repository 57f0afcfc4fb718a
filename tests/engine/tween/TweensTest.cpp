/*
 * Runs tweens in a test engine and checks the values they write, the frame they end on and the
 * ways they are stopped. A test starts tweens on the fixture's object, advances time with
 * `seconds` or `test.frames`, then reads the target back. A frame lasts 1/60 s, so a number of
 * frames stands for a definite time. Values are written while frames run or by a completing kill,
 * not when a tween is created. The later tests change the set of tweens from callbacks, by
 * destroying objects and by unloading the scene.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Ease;
using engine::RotateMode;

struct Tweens : ::testing::Test {
    // Must stay the first member: the initialisers below use it, and they run in the order of
    // declaration. The references are into this engine and end with it.
    testing_support::TestEngine test;
    engine::Tweens& tweens = test.engine.addService<engine::Tweens>();
    engine::GameObject& object = test.scene().createObject("Mover");
    engine::Transform& transform = object.transform();

    void seconds(double s) { test.engine.runFor(s); }
};

// Distance in degrees between two angles, the short way round.
float angleGap(float a, float b) {
    // The remainder drops whole turns. For 350 and 10 the difference is 340, and the smaller of
    // 340 and 360 - 340 gives 20.
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

TEST_F(Tweens, LinearMoveIsHalfwayAfterHalfTheDurationAndEndsExactly) {
    tweens.move(transform, {10.0f, -4.0f, 2.0f}, 1.0f).setEase(Ease::Linear);
    seconds(0.5);
    EXPECT_NEAR(transform.position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(transform.position().y, -2.0f, 1e-4f);
    seconds(0.5);
    // Compared exactly, unlike the midpoint: the last step has to land on the goal without
    // rounding error.
    EXPECT_EQ(transform.position(), glm::vec3(10.0f, -4.0f, 2.0f));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(Tweens, TheDefaultEaseIsAnEaseOut) {
    tweens.move(transform, {10.0f, 0.0f, 0.0f}, 1.0f);
    seconds(0.5);
    // Ahead of the straight line at half time, as an ease-out is.
    EXPECT_NEAR(transform.position().x, 10.0f * engine::evaluateEase(engine::kDefaultEase, 0.5f),
                1e-4f);
    // The check above would hold for whatever curve is the default; this one demands that it be
    // clearly ahead of the 5 of a straight line.
    EXPECT_GT(transform.position().x, 6.0f);
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic,
                   Ease::InOutSine, Ease::OutBack}) {
        EXPECT_EQ(engine::evaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(engine::evaluateEase(e, 1.0f), 1.0f);
        // Just before the end the curve must already be close to 1, so that the exact 1 is not
        // reached by a visible jump.
        EXPECT_NEAR(engine::evaluateEase(e, 0.999f), 1.0f, 0.01f);
    }
    // OutBack overshoots, so a curve's value may not be assumed to lie between 0 and 1.
    EXPECT_GT(engine::evaluateEase(Ease::OutBack, 0.8f), 1.0f);
}

TEST_F(Tweens, SpeedBasedRotationTakesTheAngleOverTheSpeedAndEndsOnTheAngle) {
    bool completed = false;
    // 90 degrees at 200 degrees a second: 0.45 s, i.e. 27 frames of 1/60 s.
    tweens.rotateAtSpeed(transform, {0.0f, 0.0f, 90.0f}, 200.0f).onComplete([&] {
        completed = true;
    });
    // 26 frames are 0.433 s, just short of the 0.45 s.
    test.frames(26);
    EXPECT_FALSE(completed);
    EXPECT_LT(transform.eulerAngles().z, 90.0f);
    test.frames(1);
    EXPECT_TRUE(completed);
    // The rotation itself must be exact; the angle read back below may differ a little through the
    // conversion.
    EXPECT_EQ(transform.rotation(), engine::Transform::fromEuler({0.0f, 0.0f, 90.0f}));
    EXPECT_NEAR(transform.eulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(Tweens, SpeedIsTurnedIntoADurationWhenTheDelayedTweenStarts) {
    auto tween = tweens.rotateAtSpeed(transform, {0.0f, 0.0f, 90.0f}, 100.0f).setDelay(0.5f);
    // Turned halfway by someone else during the delay: 45 degrees left, 0.45 s.
    test.frames(15);
    transform.setEulerAngles({0.0f, 0.0f, 45.0f});
    // 15 frames finish the delay and 26 more make 0.433 s of the 0.45 s turn, so one more frame
    // ends it. Had the duration been worked out from the 90 degrees at the time of the call, it
    // would be 0.9 s and the tween would still be active after that frame.
    test.frames(15 + 26);
    EXPECT_TRUE(tween.isActive());
    test.frames(1);
    EXPECT_FALSE(tween.isActive());
}

struct RotateCase {
    RotateMode mode;
    float midwayAngle;
};

// Each case gets its own engine and object through the `Tweens` fixture, so no rotation carries
// over from one mode to the other.
class RotateModes : public Tweens, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(RotateModes, From350To10PassesTheExpectedMidpoint) {
    transform.setEulerAngles({0.0f, 0.0f, 350.0f});
    tweens.rotate(transform, {0.0f, 0.0f, 10.0f}, 1.0f, GetParam().mode).setEase(Ease::Linear);
    seconds(0.5);
    // Compared by `angleGap` because an angle near 0 may as well be read back as one just below
    // 360.
    EXPECT_LT(angleGap(transform.eulerAngles().z, GetParam().midwayAngle), 0.1f);
    seconds(0.5);
    EXPECT_LT(angleGap(transform.eulerAngles().z, 10.0f), 1e-3f);
}

// Fast takes the short way, 20 degrees up through 360, and is at 0 by half time. Euler blends the
// plain numbers, so it goes down through (350 + 10) / 2 = 180.
INSTANTIATE_TEST_SUITE_P(Tweens, RotateModes,
                         ::testing::Values(RotateCase{RotateMode::Fast, 0.0f},
                                           RotateCase{RotateMode::Euler, 180.0f}));

TEST_F(Tweens, FastSpeedRotationNeverTurnsMoreThanHalfATurn) {
    transform.setEulerAngles({0.0f, 0.0f, 350.0f});
    // The short way is 20 degrees: 0.2 s at 100 degrees a second, 12 frames.
    auto tween = tweens.rotateAtSpeed(transform, {0.0f, 0.0f, 10.0f}, 100.0f);
    test.frames(11);
    // 11 frames are 0.183 s of the 0.2 s. Going the long way, 340 degrees, would take 3.4 s and
    // fail the last check.
    EXPECT_TRUE(tween.isActive());
    test.frames(1);
    EXPECT_FALSE(tween.isActive());
}

TEST_F(Tweens, KillingWithoutCompletingKeepsTheValueAndSkipsTheCallback) {
    int completions = 0;
    auto tween =
        tweens.move(transform, {10.0f, 0.0f, 0.0f}, 1.0f).onComplete([&] { ++completions; });
    seconds(0.5);
    const glm::vec3 halfway = transform.position();
    tween.kill();
    seconds(1.0);
    EXPECT_EQ(transform.position(), halfway);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(tween.isActive());
    tween.kill(true);  // an ended tween stays ended
    EXPECT_EQ(completions, 0);
}

TEST_F(Tweens, KillingWithCompleteJumpsToTheEndAndCompletesOnce) {
    int completions = 0;
    // The delay is far longer than the one frame run below, so the kill arrives before the move
    // has begun and must still jump to the goal.
    auto tween = tweens.move(transform, {10.0f, 0.0f, 0.0f}, 1.0f).setDelay(5.0f).onComplete([&] {
        ++completions;
    });
    test.frames(1);
    tween.kill(true);
    tween.kill(true);
    // Longer than the delay and the move together, so a tween that had survived the kill would
    // complete a second time by now.
    seconds(6.0);
    EXPECT_EQ(transform.position(), glm::vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(completions, 1);
}

TEST_F(Tweens, KillingATargetStopsOnlyThatTargetsTweens) {
    engine::Transform& other = test.scene().createObject("Other").transform();
    tweens.move(transform, {10.0f, 0.0f, 0.0f}, 1.0f);
    tweens.scale(transform, {2.0f, 2.0f, 2.0f}, 1.0f);
    tweens.move(other, {10.0f, 0.0f, 0.0f}, 1.0f);
    seconds(0.5);
    // The result counts the tweens stopped, here the move and the scale. They are found by the
    // target's address, so the move of `other` does not count.
    EXPECT_EQ(tweens.killTarget(&transform), 2);
    const glm::vec3 stoppedAt = transform.position();
    const glm::vec3 stoppedScale = transform.localScale();
    seconds(1.0);
    EXPECT_EQ(transform.position(), stoppedAt);
    EXPECT_EQ(transform.localScale(), stoppedScale);
    EXPECT_EQ(other.position(), glm::vec3(10.0f, 0.0f, 0.0f));
}

TEST_F(Tweens, KillingATargetWithCompleteFinishesEachOfItsTweens) {
    bool moved = false;
    tweens.move(transform, {10.0f, 0.0f, 0.0f}, 1.0f).onComplete([&] { moved = true; });
    tweens.scale(transform, {2.0f, 2.0f, 2.0f}, 1.0f);
    // No frame has run yet, so tweens that were never updated must be able to complete too.
    EXPECT_EQ(tweens.killTarget(&transform, true), 2);
    EXPECT_TRUE(moved);
    EXPECT_EQ(transform.position(), glm::vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(transform.localScale(), glm::vec3(2.0f));
}

TEST_F(Tweens, AJumpRisesByItsPowerMidwayAndLandsOnTheGoal) {
    tweens.jump(transform, {4.0f, -2.0f, 0.0f}, 3.0f, 1, 1.0f).setEase(Ease::Linear);
    seconds(0.5);
    // Midway the straight line is at y = -1, and the arc adds its full height.
    EXPECT_NEAR(transform.position().x, 2.0f, 1e-4f);
    // Half of the way down to -2 is -1, and the single arc adds its full 3 there, which gives 2.
    EXPECT_NEAR(transform.position().y, -1.0f + 3.0f, 1e-3f);
    seconds(0.5);
    EXPECT_EQ(transform.position(), glm::vec3(4.0f, -2.0f, 0.0f));
}

TEST_F(Tweens, TwoJumpsTouchTheLineMidwayAndPeakAtEachQuarter) {
    // Each of the two arcs takes 0.5 s of the 1 s, so the peaks come at 0.25 s and 0.75 s and the
    // landing between them at 0.5 s.
    tweens.jump(transform, {4.0f, 0.0f, 0.0f}, 1.0f, 2, 1.0f).setEase(Ease::Linear);
    seconds(0.25);
    EXPECT_NEAR(transform.position().y, 1.0f, 1e-3f);
    seconds(0.25);
    EXPECT_NEAR(transform.position().y, 0.0f, 1e-3f);
    seconds(0.25);
    EXPECT_NEAR(transform.position().y, 1.0f, 1e-3f);
}

TEST_F(Tweens, ACounterCountsUpAndEndsOnTheExactTarget) {
    std::vector<int> values;
    tweens.counter(0, 1500, 0.5f, [&](int v) { values.push_back(v); });
    EXPECT_TRUE(values.empty());  // nothing before the first update
    seconds(1.0);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 1500);
    // Neighbouring values may be equal, but the count must not step back.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // The target appears once: no earlier frame rounds up to it, and the frames after the end
    // write nothing more.
    EXPECT_EQ(std::count(values.begin(), values.end(), 1500), 1);
}

TEST_F(Tweens, ACounterOfDurationZeroWritesItsTargetAtTheFirstUpdate) {
    std::vector<int> values;
    // Start and goal are equal and there is no time to divide by, yet the value must still be
    // written, once.
    tweens.counter(155, 155, 0.0f, [&](int v) { values.push_back(v); });
    test.frames(1);
    EXPECT_EQ(values, std::vector<int>{155});
}

TEST_F(Tweens, ACompletionCallbackCanStartTheNextTween) {
    // The callback fills this by reference while the first tween is being finished, so it has to
    // be declared before and outlive that tween.
    engine::Tween second;
    tweens.move(transform, {1.0f, 0.0f, 0.0f}, 0.5f).onComplete([&] {
        second = tweens.move(transform, {1.0f, 5.0f, 0.0f}, 0.5f);
    });
    seconds(0.5);
    EXPECT_EQ(transform.position(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(second.isActive());
    // The extra 0.05 s leaves room for the frame in which the second tween is started.
    seconds(0.55);
    EXPECT_EQ(transform.position(), glm::vec3(1.0f, 5.0f, 0.0f));
    EXPECT_FALSE(second.isActive());
}

TEST_F(Tweens, CallbacksCanKillTheirOwnTweenAndOthers) {
    // Declared before the counter so that its callback can refer to it. The handle is assigned in
    // time because a counter does not call its setter until the first update.
    engine::Tween self;
    engine::Tween other = tweens.scale(transform, {3.0f, 3.0f, 3.0f}, 1.0f);
    int calls = 0;
    self = tweens.counter(0, 100, 1.0f, [&](int) {
        ++calls;
        self.kill();
        other.kill(true);
    });
    seconds(0.5);
    // Half a second holds many frames, but a tween that killed itself in its first call gets no
    // second one.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(self.isActive());
    EXPECT_EQ(transform.localScale(), glm::vec3(3.0f));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(Tweens, AStartValueIsTakenWhenTheDelayEnds) {
    tweens.move(transform, {10.0f, 0.0f, 0.0f}, 1.0f).setDelay(0.5f).setEase(Ease::Linear);
    test.frames(10);
    // 10 frames are 0.167 s, still inside the delay, so nothing has been written.
    EXPECT_EQ(transform.position(), glm::vec3(0.0f));
    transform.setPosition({6.0f, 0.0f, 0.0f});
    seconds(1.0);  // 0.5 s of it past the delay
    // In all 1.167 s have passed, 0.667 s of them after the delay. The move now starts from 6, not
    // 0, so x is 6 + 4 * 0.667 = 8.667.
    EXPECT_NEAR(transform.position().x, 6.0f + 4.0f * (0.5f + 1.0f / 6.0f), 1e-3f);
}

TEST_F(Tweens, ADestroyedTargetDropsItsTweensWithoutCallbacks) {
    bool completed = false;
    tweens.move(transform, {10.0f, 0.0f, 0.0f}, 0.5f).onComplete([&] { completed = true; });
    // A child of `object`: destroying the parent takes it along, and its tween must go as well.
    auto& child = test.scene().createObject("Child", &object);
    tweens.scale(child.transform(), glm::vec3(2.0f), 0.5f).onComplete([&] { completed = true; });
    test.frames(2);
    test.scene().destroy(object);
    seconds(1.0);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// Destroying an object drops its own tweens only: those finished and started again on it, those
// started from a callback during the frame, and none of another object's.
TEST_F(Tweens, ADestroyedObjectDropsOnlyItsOwnTweensWhateverTheirHistory) {
    auto& other = test.scene().createObject("Other");
    int otherDone = 0, dropped = 0;
    tweens.move(other.transform(), {3.0f, 0.0f, 0.0f}, 1.0f).onComplete([&] { ++otherDone; });
    tweens.move(transform, {1.0f, 0.0f, 0.0f}, 0.1f).onComplete([&] {
        // Started during the update pass, on the same object.
        tweens.scale(transform, glm::vec3(2.0f), 1.0f).onComplete([&] { ++dropped; });
    });
    tweens.scale(other.transform(), glm::vec3(0.5f), 2.0f);
    seconds(0.2);  // the first move is over, the scale is running
    // Left are the move and the scale of `other`, and the scale started from the callback.
    EXPECT_EQ(tweens.activeCount(), 3u);
    test.scene().destroy(object);
    seconds(1.0);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(otherDone, 1);
    EXPECT_EQ(other.transform().position().x, 3.0f);
    // At 1.2 s the one-second move of `other` is over, while its two-second scale still runs.
    EXPECT_EQ(tweens.activeCount(), 1u);
}

// An object's tweens stay listed for its destruction whichever of them ended before: the
// newest, the oldest or one between.
TEST_F(Tweens, ADestroyedObjectDropsWhatIsLeftAfterAnyOfItsTweensWasKilled) {
    for (int killed = 0; killed < 3; ++killed) {
        SCOPED_TRACE(killed);
        auto& o = test.scene().createObject("Target");
        int completed = 0;
        engine::Tween started[] = {
            tweens.move(o.transform(), {1.0f, 0.0f, 0.0f}, 1.0f),
            tweens.scale(o.transform(), glm::vec3(2.0f), 1.0f),
            tweens.rotate(o.transform(), {0.0f, 0.0f, 90.0f}, 1.0f),
        };
        for (engine::Tween& t : started) t.onComplete([&] { ++completed; });
        test.frames(1);
        // Index 0 is the oldest of the three, 1 the one between and 2 the newest, so each position
        // in the object's list is tried once.
        started[killed].kill();
        EXPECT_EQ(tweens.activeCount(), 2u);
        test.scene().destroy(o);
        test.frames(1);
        EXPECT_EQ(tweens.activeCount(), 0u);
        // The handles must notice the end too, not just the service's count.
        for (const engine::Tween& t : started) EXPECT_FALSE(t.isActive());
        seconds(1.5);
        EXPECT_EQ(completed, 0);
    }
}

TEST_F(Tweens, ASceneUnloadKillsEveryTween) {
    bool completed = false;
    test.engine.registerScene(0, [](engine::Scene&) {});
    // This counter has neither a setter nor a target, so it belongs to no object. It must go with
    // the scene nonetheless.
    tweens.counter(0, 10, 1.0f, {}).onComplete([&] { completed = true; });
    tweens.move(transform, {10.0f, 0.0f, 0.0f}, 1.0f);
    test.engine.loadSceneNow(0);
    seconds(1.5);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(Tweens, AFailingCallbackIsReportedAndTheOtherTweensGoOn) {
    // The exception comes at 0.1 s, while the move is still running; it must be caught for each
    // tween on its own, or the move would never arrive.
    tweens.counter(0, 1, 0.1f, {}).onComplete([] { throw std::runtime_error("boom"); });
    tweens.move(transform, {10.0f, 0.0f, 0.0f}, 0.5f);
    seconds(1.0);
    EXPECT_TRUE(test.log.contains("boom"));
    EXPECT_EQ(transform.position(), glm::vec3(10.0f, 0.0f, 0.0f));
}

TEST_F(Tweens, FadeAndFillDriveTheirWidgetsAndAreKilledThroughThem) {
    auto& group = object.addComponent<engine::CanvasGroup>();
    auto& image = object.addComponent<engine::Image>();
    tweens.fade(group, 0.0f, 1.0f).setEase(Ease::Linear);
    tweens.fill(image, 0.2f, 1.0f).setEase(Ease::Linear);
    seconds(0.5);
    // Both widgets start at 1: the alpha is halfway to 0, and the fill halfway from 1 to 0.2, at
    // 0.6.
    EXPECT_NEAR(group.alpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(image.fillAmount(), 0.6f, 1e-4f);
    // Components of one object are separate targets, so stopping the image leaves the fade of the
    // group running.
    EXPECT_EQ(tweens.killTarget(&image), 1);
    seconds(1.0);
    EXPECT_EQ(group.alpha(), 0.0f);
    EXPECT_NEAR(image.fillAmount(), 0.6f, 1e-4f);
}

TEST_F(Tweens, AGenericTweenStartsFromItsGetterAndCanBeKilledByItsTarget) {
    float value = 2.0f;
    // Serves only by its address, as the target to name when killing; its value is not used.
    int key = 0;
    tweens.to([&] { return value; }, [&](float v) { value = v; }, 4.0f, 1.0f, &key)
        .setEase(Ease::Linear);
    seconds(0.5);
    EXPECT_NEAR(value, 3.0f, 1e-4f);
    EXPECT_EQ(tweens.killTarget(&key), 1);

    glm::vec3 v{1.0f};
    // The key can be used again after the kill, and the start of (1, 1, 1) comes from the getter.
    tweens.toVector([&] { return v; }, [&](glm::vec3 x) { v = x; }, glm::vec3(3.0f), 1.0f, &key)
        .setEase(Ease::Linear);
    seconds(0.5);
    EXPECT_NEAR(v.y, 2.0f, 1e-4f);
    seconds(0.5);
    EXPECT_EQ(v, glm::vec3(3.0f));
}

TEST(TweenHandle, OutlivesTheService) {
    // Declared outside the scope of the engine, so it is still there when the service is gone. Its
    // calls must then do nothing and touch nothing of the destroyed service, and the setters must
    // still return something to chain on.
    engine::Tween kept;
    {
        testing_support::TestEngine test;
        auto& tweens = test.engine.addService<engine::Tweens>();
        kept = tweens.counter(0, 1, 1.0f, {});
        EXPECT_TRUE(kept.isActive());
    }
    EXPECT_FALSE(kept.isActive());
    kept.kill(true);
    kept.setEase(Ease::Linear).setDelay(1.0f).onComplete([] {});
}

}  // namespace
