/*
 * Checks that destroying a component which listens on the signal bus also ends its subscription:
 * the dispatch before the destruction is counted, the one after it is not, and the signal is left
 * without listeners.
 */
#include <gtest/gtest.h>

#include "engine/signals/SignalBus.h"
#include "framework/GameSystem.h"
#include "tests/support/TestEngine.h"

namespace {

struct Ping : engine::Signal<int> {};

struct Listener : drill::GameSystem {
    int* calls = nullptr;
    void OnInit() override {
        engine::SignalBus::of(engine()).get<Ping>().addListener(this, &Listener::Heard);
    }
    void Heard(int) { ++*calls; }
};

}  // namespace

TEST(GameSystem, ADestroyedSystemLeavesTheSignalBus) {
    testing_support::TestEngine t;
    auto& bus = t.engine.addService<engine::SignalBus>();
    int calls = 0;
    auto& obj = t.scene().createObject("Listener");
    auto& system = obj.addComponent<Listener>();
    // Must be set before the first dispatch, because Heard writes through the pointer without a
    // null check.
    system.calls = &calls;
    system.OnInit();
    bus.get<Ping>().dispatch(1);
    t.scene().destroyImmediate(obj);
    bus.get<Ping>().dispatch(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bus.get<Ping>().hasListeners());
}
