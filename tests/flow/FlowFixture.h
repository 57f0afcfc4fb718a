#pragma once
// The real game with handles on the level flow: its systems and screens, the signals it sends,
// and a way to put the player record into a given tutorial stage.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/records/PlayerData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/UI.h"
#include "framework/Bootstrap.h"
#include "framework/UIManager.h"
#include "tests/support/GameFixture.h"

namespace flow_testing {

class FlowFixture : public testing_support::GameFixture {
protected:
    drill::PlayerData& player() { return *drill::Bootstrap::Instance()->PlayerData(); }
    engine::SignalBus& bus() { return engine::SignalBus::of(engine()); }
    template <class T>
    T& system() {
        return *drill::Bootstrap::Instance()->GetSystem<T>();
    }
    template <class T>
    T& screen() {
        return *drill::UIManager::GetUIScreen<T>();
    }
    bool isOpen(const char* screenClass) {
        engine::GameObject* panel =
            engine().scene().find(std::string("Canvas/") + screenClass + "/Panel");
        return panel && panel->activeInHierarchy();
    }
    bool click(const std::string& path) { return engine::UI::of(engine()).clickByPath(path); }

    // The tutorial is over: the next entry of tap-to-play waits for a tap.
    void finishTutorial() {
        player().tutorialDrawStepComplete = true;
        player().tutorialUpgradeStepComplete = true;
        player().tutorialCompleted = true;
    }
    void enter(drill::GameStateID id) { drill::Bootstrap::Instance()->ChangeGameState(id); }

    // Every upgrade signal, as (kind, level), and every vibration, from now on.
    void recordSignals() {
        bus().get<drill::UpgradeAnalyticsSignal>().addListener(
            [this](drill::UpgradeType t, std::int32_t l) { upgrades.emplace_back(t, l); });
        bus().get<drill::VibrateSignal>().addListener([this] { ++vibrations; });
        savesListener = drill::Bootstrap::Instance()->SaveEvent.add([this] { ++saves; });
    }
    std::vector<std::pair<drill::UpgradeType, std::int32_t>> upgrades;
    int vibrations = 0;
    int saves = 0;
    engine::Subscription savesListener;
};

}  // namespace flow_testing
