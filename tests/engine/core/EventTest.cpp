// A listener lives as long as the subscription add gave for it, and no longer than its event.

#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

TEST(Event, AListenerGoesWithItsSubscriptionAndAMovedSubscriptionKeepsIt) {
    Event<int> event;
    std::vector<int> heard;
    std::optional<Subscription> first = event.add([&](int v) { heard.push_back(v); });
    Subscription second = event.add([&](int v) { heard.push_back(-v); });
    event.raise(1);
    first.reset();
    Subscription moved = std::move(second);
    // Heard by the moved subscription's listener alone: raise(1) gave 1 and -1, this one gives -2,
    // and raise(3) nothing.
    event.raise(2);
    EXPECT_FALSE(second);
    EXPECT_TRUE(moved);
    moved.reset();
    event.raise(3);
    EXPECT_EQ(heard, (std::vector<int>{1, -1, -2}));
    EXPECT_FALSE(event.hasListeners());
}

TEST(Event, ASubscriptionThatOutlivesItsEventDoesNothing) {
    // Held by pointer so the event can be destroyed while its subscription is still alive.
    auto event = std::make_unique<Event<>>();
    Subscription s = event->add([] {});
    event.reset();
    EXPECT_FALSE(s);
    s.reset();  // nothing to remove, nothing touched
}

TEST(Event, AListenerMayEndItsOwnAndTheNextSubscriptionWhileRaised) {
    Event<> event;
    int a = 0, b = 0;
    // Declared ahead of the listeners, which capture them by reference and reset them while raise
    // is running.
    Subscription sa, sb;
    sa = event.add([&] {
        ++a;
        sa.reset();
        sb.reset();
    });
    sb = event.add([&] { ++b; });
    event.raise();
    event.raise();
    EXPECT_EQ(a, 1);
    // The second listener was still waiting its turn in the first raise when the first one ended
    // it, so it never runs.
    EXPECT_EQ(b, 0);
}

TEST(Event, ACopyHearsTheOriginalsListenersWhichItsSubscriptionsDoNotReach) {
    Event<> original;
    int heard = 0;
    Subscription s = original.add([&] { ++heard; });
    Event<> copy = original;
    // Removes the listener from the original only; the copy holds its own, which makes the one
    // call counted.
    s.reset();
    original.raise();
    copy.raise();
    EXPECT_EQ(heard, 1);
}

// keep ties the subscription to the component, so the listener, which captures this, goes before
// it could reach a destroyed component.
struct Listening : Component {
    Listening(Event<>& e, int& h) : event(&e), heard(&h) {}
    Event<>* event;
    int* heard;
    void awake() override {
        keep(event->add([this] { ++*heard; }));
    }
};

TEST(Event, AComponentsKeptListenersGoWhenItIsDestroyed) {
    TestEngine t;
    Event<> event;
    int heard = 0;
    auto& o = t.scene().createObject("Listener");
    o.addComponent<Listening>(event, heard);
    t.frames(1);
    event.raise();
    t.scene().destroy(o);
    // destroy takes effect at the end of a frame, so this one has to run before the raise that
    // must find no listener.
    t.frames(1);
    event.raise();
    EXPECT_EQ(heard, 1);
}

}  // namespace
