/*
 * Checks when routines resume and what stops them. A Recorder starts a routine whose steps append
 * the frame number to resumedOn, and the test then runs frames and compares the list. Most tests
 * run one frame first, so their routines start in frame 1 and the expected numbers count from
 * there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

struct Recorder : Component {
    std::vector<std::uint64_t> resumedOn;  // frame numbers
    // Set by the test before it starts stopOther, which reads it a frame later.
    RoutineHandle other = 0;

    Routine waitThenRecord(float seconds) {
        co_await waitSeconds(seconds);
        resumedOn.push_back(engine().clock().frameCount());
    }
    Routine everyFrame() {
        // Never returns by itself; it ends when it is stopped or its owner is destroyed or
        // switched off.
        for (;;) {
            resumedOn.push_back(engine().clock().frameCount());
            co_await nextFrame();
        }
    }
    Routine stopOther() {
        co_await nextFrame();
        stopRoutine(other);
        // Not a frame number but a mark that shows this routine went on after stopping the other.
        resumedOn.push_back(1000);
    }
    Routine atEndOfFrame() {
        co_await endOfFrame();
        resumedOn.push_back(engine().clock().frameCount());
    }
    Routine throwing() {
        // Puts the throw in a later resume, not inside the startRoutine call.
        co_await nextFrame();
        throw std::runtime_error("broken routine");
    }
};

}  // namespace

TEST(Routine, FirstStepRunsInsideStart) {
    TestEngine t;
    auto& r = t.scene().createObject("R").addComponent<Recorder>();
    t.frames(1);
    r.startRoutine(r.everyFrame());
    EXPECT_EQ(r.resumedOn, (std::vector<std::uint64_t>{1}));
    t.frames(2);
    EXPECT_EQ(r.resumedOn, (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST(Routine, WaitingSecondsResumesOnTheFrameThatReachesTheTime) {
    struct Case {
        float seconds;
        std::uint64_t frame;  // started during frame 1 at 60 fps
    };
    // At 60 fps 0.1 s is 6 frames, so the routine resumes in frame 1 + 6 = 7, and 0.5 s gives 1 +
    // 30 = 31. A wait of 0 s still goes to the next frame, the same as a wait of one frame's
    // length.
    for (const Case c : {Case{0.1f, 7}, Case{0.5f, 31}, Case{0.0f, 2}, Case{1.0f / 60.0f, 2}}) {
        TestEngine t;
        auto& r = t.scene().createObject("R").addComponent<Recorder>();
        t.frames(1);
        r.startRoutine(r.waitThenRecord(c.seconds));
        t.frames(40);
        EXPECT_EQ(r.resumedOn, (std::vector<std::uint64_t>{c.frame})) << c.seconds << " s";
    }
}

TEST(Routine, EndOfFrameResumesInTheSameFrame) {
    TestEngine t;
    struct Starter : Recorder {
        // Started during the update of frame 3, the routine resumes before the frame count moves
        // on, so 3 is recorded and not 4.
        void update() override {
            if (engine().clock().frameCount() == 3) startRoutine(atEndOfFrame());
        }
    };
    auto& r = t.scene().createObject("R").addComponent<Starter>();
    t.frames(5);
    EXPECT_EQ(r.resumedOn, (std::vector<std::uint64_t>{3}));
}

TEST(Routine, StoppingAnotherRoutineFromInsideARoutine) {
    TestEngine t;
    auto& r = t.scene().createObject("R").addComponent<Recorder>();
    t.frames(1);
    r.other = r.startRoutine(r.everyFrame());
    r.startRoutine(r.stopOther());
    t.frames(3);
    // The stopped routine ran in frames 1 and 2 (it was started first, so it resumed before
    // the stopper in frame 2), then never again.
    EXPECT_EQ(r.resumedOn, (std::vector<std::uint64_t>{1, 2, 1000}));
    EXPECT_FALSE(t.engine.routines().running(r.other));
}

TEST(Routine, DestroyingOrDeactivatingTheOwnerStopsItsRoutines) {
    for (bool destroy : {true, false}) {
        TestEngine t;
        auto& obj = t.scene().createObject("R");
        auto& r = obj.addComponent<Recorder>();
        t.frames(1);
        r.startRoutine(r.everyFrame());
        if (destroy) {
            t.scene().destroy(obj);
        } else {
            obj.setActive(false);
        }
        t.frames(2);
        EXPECT_EQ(t.engine.routines().count(), 0u) << (destroy ? "destroyed" : "deactivated");
        // After destruction r refers to freed memory, so its record is read only when the owner
        // was merely switched off.
        if (!destroy) {
            EXPECT_EQ(r.resumedOn.size(), 1u);
        }
    }
}

// Switching an owner off stops its own routines, also ones started after its earlier ones had
// ended, and no other owner's.
TEST(Routine, SwitchingAnOwnerOffStopsItsRoutinesWhateverTheirHistoryAndNoOthers) {
    TestEngine t;
    auto& obj = t.scene().createObject("R");
    auto& r = obj.addComponent<Recorder>();
    auto& other = t.scene().createObject("Other").addComponent<Recorder>();
    t.frames(1);
    // Ends in frame 2, so the owner already has a finished routine behind it when it starts its
    // next one.
    r.startRoutine(r.waitThenRecord(0.0f));
    other.startRoutine(other.everyFrame());
    t.frames(2);  // the first one is over
    ASSERT_EQ(r.resumedOn.size(), 1u);
    r.startRoutine(r.everyFrame());
    obj.setActive(false);
    // Checked with no frame in between: setActive(false) stops the routine at once.
    EXPECT_EQ(t.engine.routines().count(), 1u);  // the other owner's goes on
    const std::size_t otherSteps = other.resumedOn.size();
    t.frames(2);
    // One entry comes from waitThenRecord and one from everyFrame, whose first step ran inside
    // startRoutine.
    EXPECT_EQ(r.resumedOn.size(), 2u);  // its first step only
    EXPECT_EQ(other.resumedOn.size(), otherSteps + 2);
}

TEST(Routine, AThrowingRoutineIsLoggedWithItsObjectAndOthersGoOn) {
    TestEngine t;
    auto& r = t.scene().createObject("Miner").addComponent<Recorder>();
    t.frames(1);
    r.startRoutine(r.throwing());
    r.startRoutine(r.everyFrame());
    t.frames(2);
    EXPECT_TRUE(t.log.contains("'Miner': broken routine"));
    EXPECT_EQ(r.resumedOn, (std::vector<std::uint64_t>{1, 2, 3}));
}
