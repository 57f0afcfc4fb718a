/*
 * Checks that a bus creates a signal the first time its class is asked for, keeps one per class,
 * and drops them all when cleared.
 */
#include "engine/signals/SignalBus.h"

#include <gtest/gtest.h>

namespace {

struct PingSignal : engine::Signal<> {};
struct ValueSignal : engine::Signal<int> {};

TEST(SignalBus, GetReturnsOneInstancePerClassUntilCleared) {
    engine::SignalBus bus;
    EXPECT_FALSE(bus.has<PingSignal>());
    PingSignal& ping = bus.get<PingSignal>();
    EXPECT_EQ(&ping, &bus.get<PingSignal>());
    // The two classes are unrelated, so their addresses can be compared only as plain pointers.
    EXPECT_NE(static_cast<void*>(&ping), static_cast<void*>(&bus.get<ValueSignal>()));

    int heard = 0;
    ping.addListener([&] { ++heard; });
    bus.clear();
    EXPECT_FALSE(bus.has<PingSignal>());
    // Asks the bus again, because clear() ended the life of the object behind ping.
    bus.get<PingSignal>().dispatch();
    EXPECT_EQ(heard, 0);
}

TEST(SignalBus, TwoBusesDoNotShareInstances) {
    engine::SignalBus one, two;
    EXPECT_NE(&one.get<PingSignal>(), &two.get<PingSignal>());
}

TEST(SignalBus, ClearingFromInsideADispatchEndsItSafely) {
    engine::SignalBus bus;
    int later = 0;
    bus.get<ValueSignal>().addListener([&](int) { ++later; });
    // Added last at equal order, so it runs first and clears the bus while the other listener is
    // still waiting for its turn.
    bus.get<ValueSignal>().addListener([&](int) { bus.clear(); });
    bus.get<ValueSignal>().dispatch(1);
    EXPECT_EQ(later, 0);
    // This get makes a new signal without listeners, so the count stays at 0.
    bus.get<ValueSignal>().dispatch(2);
    EXPECT_EQ(later, 0);
    bus.clear();
}

}  // namespace
