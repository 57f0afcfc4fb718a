/*
 * Checks the order in which a frame runs its work: awake, start, update and lateUpdate, each
 * sorted by execution order, as well as posted tasks and destruction at the frame's end.
 * Components write their callbacks into a list, and most tests compare that list, or its last
 * entry, with the expected sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Shared by every Probe in the process, so a test that uses Probe clears it first.
std::vector<std::string> calls;

struct Probe : Component {
    std::string label;
    int order;
    bool throwInUpdate = false;
    Probe(std::string l, int o = 0) : label(std::move(l)), order(o) {}
    int executionOrder() const override { return order; }
    void awake() override { calls.push_back(label + ".awake"); }
    void start() override { calls.push_back(label + ".start"); }
    void update() override {
        calls.push_back(label + ".update");
        if (throwInUpdate) throw std::runtime_error("update failed");
    }
    void lateUpdate() override { calls.push_back(label + ".late"); }
    void onDestroy() override { calls.push_back(label + ".destroy"); }
};

}  // namespace

TEST(FrameDriver, ExecutionOrderSortsEveryCallbackAcrossComponents) {
    calls.clear();
    TestEngine t;
    // The batch holds the awake calls back until all three objects exist, so they come out sorted
    // (-10, 0, 500) although "late" is created first.
    t.scene().beginBatch();
    t.scene().createObject("Late").addComponent<Probe>("late", 500);
    t.scene().createObject("Early").addComponent<Probe>("early", -10);
    t.scene().createObject("Default").addComponent<Probe>("default");
    t.scene().endBatch();
    t.frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"early.awake", "default.awake", "late.awake",
                                               "early.start", "default.start", "late.start",
                                               "early.update", "default.update", "late.update",
                                               "early.late", "default.late", "late.late"}));
}

TEST(FrameDriver, AThrowingUpdateIsLoggedAndTheNextFrameRunsNormally) {
    calls.clear();
    TestEngine t;
    auto& a = t.scene().createObject("Broken").addComponent<Probe>("a");
    t.scene().createObject("Fine").addComponent<Probe>("b");
    a.throwInUpdate = true;
    t.frames(2);
    EXPECT_TRUE(t.log.contains("exception in Probe.update on 'Broken': update failed"));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "b.update"), 2);
    // The component that threw is not switched off: it is called again in the second frame.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.update"), 2);
}

TEST(FrameDriver, DestroyAtTheEndOfTheFrameAndImmediately) {
    calls.clear();
    TestEngine t;
    auto& deferred = t.scene().createObject("Deferred");
    deferred.addComponent<Probe>("d");
    auto& now = t.scene().createObject("Now");
    now.addComponent<Probe>("n");
    t.frames(1);
    t.scene().destroy(deferred);
    // Still found, because destroy waits for the end of the frame, while destroyImmediate below
    // takes effect at once.
    EXPECT_NE(t.scene().find("Deferred"), nullptr);
    t.scene().destroyImmediate(now);
    EXPECT_EQ(t.scene().find("Now"), nullptr);
    // The one left is the Probe on Deferred, which counts until its frame ends.
    EXPECT_EQ(t.scene().findObjectsOfType<Probe>().size(), 1u);
    t.frames(1);
    EXPECT_EQ(t.scene().find("Deferred"), nullptr);
    EXPECT_EQ(calls.back(), "d.destroy");
}

TEST(FrameDriver, DeferredQueueRunsOncePerFrameAfterTheFrameCallbacks) {
    calls.clear();
    TestEngine t;
    t.scene().createObject("P").addComponent<Probe>("p");
    // Posted before the frame runs, but the task must come after p's lateUpdate.
    t.engine.queue().post([] { calls.push_back("task"); });
    t.frames(1);
    EXPECT_EQ(calls.back(), "task");
    EXPECT_EQ(t.engine.queue().pending(), 0u);
}

TEST(FrameDriver, AFixedStepRunIsRepeatable) {
    TestEngine a, b;
    a.engine.random().seed(7);
    b.engine.random().seed(7);
    a.frames(30);
    b.frames(30);
    // 30 frames give 29 steps of 1/60 s, as the first frame is at time 0.
    EXPECT_NEAR(a.engine.clock().time(), 29.0 / 60.0, 1e-6);
    EXPECT_EQ(a.engine.random().range(0, 1000), b.engine.random().range(0, 1000));
}

namespace {
struct Idle : Component {};  // no per-frame work: left out of the walks after its first frame
struct Ticker : Component {
    Ticker(std::vector<std::string>& l, int o) : log(&l), order(o) {}
    std::vector<std::string>* log;
    int order;
    int executionOrder() const override { return order; }
    void start() override { log->push_back(gameObject().name() + " starts"); }
    void update() override { log->push_back(gameObject().name()); }
};
}  // namespace

TEST(FrameDriver, ComponentsWithFrameWorkKeepTheirOrderAmongManyWithout) {
    TestEngine t;
    std::vector<std::string> log;
    auto ticker = [&](const char* name, int order, bool active = true) -> Ticker& {
        auto& o = t.scene().createObject(name);
        // Set before the component is added, so an inactive ticker neither starts nor updates
        // until it is switched on.
        o.setActive(active);
        return o.addComponent<Ticker>(log, order);
    };
    for (int i = 0; i < 50; ++i) t.scene().createObject("Idle").addComponent<Idle>();
    ticker("B", 0);
    ticker("A", -5);
    Ticker& sleeper = ticker("C", -1, false);
    t.frames(2);
    // A has order -5 and B has 0, so A leads though created later; both starts come before the
    // first update.
    EXPECT_EQ(log, (std::vector<std::string>{"A starts", "B starts", "A", "B", "A", "B"}));

    log.clear();
    for (int i = 0; i < 50; ++i) t.scene().createObject("Idle").addComponent<Idle>();
    ticker("D", -5);  // after A, being newer
    sleeper.gameObject().setActive(true);
    t.scene().destroy(*t.scene().find("B"));
    t.frames(1);
    // B still updates in this frame, since destroy takes effect at its end; C, with order -1,
    // falls between D at -5 and B at 0.
    EXPECT_EQ(log, (std::vector<std::string>{"D starts", "C starts", "A", "D", "C", "B"}));
    log.clear();
    t.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "D", "C"}));
}
