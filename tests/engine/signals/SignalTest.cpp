#include "engine/signals/Signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A listener object, as a game system would be: named, records its calls, can act on the signal.
struct Recorder {
    std::string name;
    Calls* calls;
    void onSignal() { calls->push_back(name); }
    void onValue(int v) { calls->push_back(name + std::to_string(v)); }
};

TEST(Signal, EqualOrdersRunNewestFirst) {
    engine::Signal<> signal;
    Calls calls;
    Recorder a{"A", &calls}, b{"B", &calls};
    signal.addListener(&a, &Recorder::onSignal);
    signal.addListener(&b, &Recorder::onSignal);
    signal.dispatch();
    EXPECT_EQ(calls, (Calls{"B", "A"}));
}

TEST(Signal, ListenersRunByAscendingSortOrder) {
    engine::Signal<> signal;
    Calls calls;
    auto add = [&](const char* name, int order) {
        signal.addListener([&calls, name] { calls.push_back(name); }, order);
    };
    add("late", 5);
    add("early", -5);
    add("middle", 0);
    add("middle-newer", 0);
    signal.dispatch();
    EXPECT_EQ(calls, (Calls{"early", "middle-newer", "middle", "late"}));
}

TEST(Signal, TheSameObjectAndMethodIsOneListener) {
    engine::Signal<int> signal;
    Calls calls;
    Recorder a{"A", &calls}, b{"B", &calls};
    signal.addListener(&a, &Recorder::onValue);
    signal.addListener(&a, &Recorder::onValue);
    signal.addListener(&b, &Recorder::onValue);
    signal.dispatch(7);
    EXPECT_EQ(calls, (Calls{"B7", "A7"}));

    signal.removeListener(&a, &Recorder::onValue);
    signal.removeListener(&a, &Recorder::onValue);  // not subscribed any more: nothing happens
    calls.clear();
    signal.dispatch(8);
    EXPECT_EQ(calls, (Calls{"B8"}));
}

TEST(Signal, DispatchingWithoutListenersDoesNothing) {
    engine::Signal<int, int> signal;
    EXPECT_FALSE(signal.hasListeners());
    signal.dispatch(1, 2);
    signal.removeListener(42);
}

TEST(Signal, RemovingByIdOrByOwnerDropsOnlyThoseListeners) {
    engine::Signal<> signal;
    Calls calls;
    Recorder a{"A", &calls};
    const auto id = signal.addListener([&] { calls.push_back("lambda"); });
    signal.addListener(&a, &Recorder::onSignal);
    signal.addListener([&] { calls.push_back("other"); });
    signal.removeListener(id);
    signal.removeListenersOf(&a);
    signal.dispatch();
    EXPECT_EQ(calls, (Calls{"other"}));
}

// Listeners that change the list while a dispatch walks it. Listeners are added newest first, so
// the list reads in the reverse order of the add() calls.
struct SignalWhileDispatching : ::testing::Test {
    engine::Signal<> signal;
    Calls calls;
    engine::SignalListenerId add(std::string name, std::function<void()> action = {},
                                 int order = 0) {
        return signal.addListener(
            [this, name, action] {
                calls.push_back(name);
                if (action) action();
            },
            order);
    }
};

TEST_F(SignalWhileDispatching, AListenerThatRemovesItselfIsCalledOnceAndTheOthersStillRun) {
    add("C");
    engine::SignalListenerId self = 0;
    self = add("oneShot", [&] { signal.removeListener(self); });
    add("A");
    signal.dispatch();
    signal.dispatch();
    EXPECT_EQ(calls, (Calls{"A", "oneShot", "C", "A", "C"}));
}

TEST_F(SignalWhileDispatching, RemovingAnEarlierListenerDoesNotSkipTheNextOne) {
    add("z");
    engine::SignalListenerId x = 0;
    add("y", [&] { signal.removeListener(x); });
    x = add("x");
    signal.dispatch();
    EXPECT_EQ(calls, (Calls{"x", "y", "z"}));
}

TEST_F(SignalWhileDispatching, ALaterListenerRemovedBeforeItsTurnIsNotCalled) {
    const auto c = add("c");
    add("b", [&] { signal.removeListener(c); });
    add("a");
    signal.dispatch();
    EXPECT_EQ(calls, (Calls{"a", "b"}));
}

TEST_F(SignalWhileDispatching, AListenerAddedAtOrBeforeThePositionWaitsForTheNextDispatch) {
    add("b");
    bool added = false;
    add("a", [&] {
        if (!added) add("new");  // equal order: goes to the front, before "a"
        added = true;
    });
    signal.dispatch();
    EXPECT_EQ(calls, (Calls{"a", "b"}));
    calls.clear();
    signal.dispatch();
    EXPECT_EQ(calls, (Calls{"new", "a", "b"}));
}

TEST_F(SignalWhileDispatching, AOneShotThatAddsItsSuccessorInItsPlaceLeavesItForTheNextDispatch) {
    // The current listener removes itself and adds another that lands where it stood (the front,
    // at equal order): that place counts as the current position, wherever it is in the list.
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "one-shot first" : "one-shot second");
        calls.clear();
        signal.removeAllListeners();
        add("z");
        engine::SignalListenerId self = 0;
        self = add("oneShot", [&] {
            signal.removeListener(self);
            add("successor", {}, first ? 0 : -1);
        });
        if (!first) add("a", {}, -2);
        signal.dispatch();
        EXPECT_EQ(calls, first ? (Calls{"oneShot", "z"}) : (Calls{"a", "oneShot", "z"}));
        calls.clear();
        signal.dispatch();
        EXPECT_EQ(calls, first ? (Calls{"successor", "z"}) : (Calls{"a", "successor", "z"}));
    }
}

TEST_F(SignalWhileDispatching, AListenerAddedLaterInTheListIsCalledInTheSameDispatch) {
    add("b");
    add("a", [&] { add("late", {}, 10); });
    signal.dispatch();
    EXPECT_EQ(calls, (Calls{"a", "b", "late"}));
}

TEST_F(SignalWhileDispatching, NestedDispatchesKeepTheirOwnPlace) {
    add("c");
    engine::SignalListenerId a = 0;
    int depth = 0;
    add("b", [&] {
        if (depth++ == 0) signal.dispatch();
    });
    a = add("a", [&] {
        if (depth == 1) signal.removeListener(a);  // inside the nested dispatch
    });
    signal.dispatch();
    // Outer: a, b -> nested: a (removes itself), b, c -> outer goes on with c.
    EXPECT_EQ(calls, (Calls{"a", "b", "a", "b", "c", "c"}));
}

TEST_F(SignalWhileDispatching, RemovingEveryListenerEndsTheWalk) {
    add("never");
    add("clearer", [&] {
        signal.removeAllListeners();
        add("added after the clear");
    });
    signal.dispatch();
    EXPECT_EQ(calls, (Calls{"clearer"}));
}

}  // namespace
