#pragma once
// A small game scene for framework tests: a Bootstrap, the state installer, an installer that
// offers a player record, the injection installer, and recording systems under state objects.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/config/GameConfig.h"
#include "data/records/PlayerData.h"
#include "framework/Bootstrap.h"
#include "framework/GameStateComponent.h"
#include "framework/GameStateInstaller.h"
#include "framework/GameSystem.h"
#include "framework/InjectionsInstaller.h"
#include "framework/Installer.h"
#include "tests/support/TestEngine.h"

namespace drill::testing {

// What the recording systems did, as "label.Callback" lines.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

// Lines of the journal that end with one of the given callback names.
inline std::vector<std::string> journalOf(std::initializer_list<std::string_view> callbacks) {
    std::vector<std::string> out;
    for (const std::string& line : journal())
        for (std::string_view cb : callbacks)
            if (line.size() > cb.size() && line.ends_with(cb) &&
                line[line.size() - cb.size() - 1] == '.')
                out.push_back(line);
    return out;
}

// Overrides all nine callbacks; a distinct class per N, as a scene holds one system per class.
template <int N>
class Recorder : public GameSystem {
public:
    std::string label = "S" + std::to_string(N);
    // Runs after a callback is noted, with the callback's name.
    std::function<void(std::string_view)> hook;

    void OnGameStart() override { note("OnGameStart"); }
    void OnStateEnter() override { note("OnStateEnter"); }
    void OnInit() override { note("OnInit"); }
    void OnUpdate() override { note("OnUpdate"); }
    void OnLateUpdate() override { note("OnLateUpdate"); }
    void OnFixedUpdate() override { note("OnFixedUpdate"); }
    void OnCustomTick() override { note("OnCustomTick"); }
    void OnStateExit() override { note("OnStateExit"); }
    void OnGameEnd() override { note("OnGameEnd"); }

private:
    void note(std::string_view callback) {
        journal().push_back(label + "." + std::string(callback));
        if (hook) hook(callback);
    }
};

// Offers the player record, as the player-data installer does.
class RecordsInstaller : public Installer {
public:
    drill::PlayerData* record = nullptr;
    int Order() const override { return 2; }
    void Process() override {
        if (record) Bootstrap::Instance()->itemsToInject.push_back(InjectionItem::of(record));
    }
};

struct FrameworkScene {
    testing_support::TestEngine t;
    GameConfig config;
    PlayerData player;
    Bootstrap* bootstrap = nullptr;
    GameStateInstaller* states = nullptr;
    InjectionsInstaller* injections = nullptr;
    int builds = 0;

    // layout adds the state objects and systems; settings adjusts the installers before start.
    explicit FrameworkScene(std::function<void(FrameworkScene&, engine::Scene&)> layout) {
        journal().clear();
        t.engine.registerScene(0, [this, layout](engine::Scene& s) {
            ++builds;
            bootstrap = &s.createObject("Bootstrap").addComponent<Bootstrap>();
            bootstrap->config = &config;
            engine::GameObject& installers = s.createObject("Installers");
            states = &installers.addComponent<GameStateInstaller>();
            installers.addComponent<RecordsInstaller>().record = &player;
            injections = &installers.addComponent<InjectionsInstaller>();
            layout(*this, s);
        });
        t.engine.loadSceneNow(0);
    }

    void startUp() { t.frames(1); }

    static engine::GameObject& state(engine::Scene& s, GameStateID id,
                                     std::vector<GameStateID> begin = {},
                                     std::vector<GameStateID> end = {}) {
        engine::GameObject& o = s.createObject(std::string("State ") + GameStateName(id));
        auto& c = o.addComponent<GameStateComponent>();
        c.id = id;
        c.useAdditionalStates = !begin.empty() || !end.empty();
        c.additionalStatesInTheBegining = std::move(begin);
        c.additionalStatesInTheEnd = std::move(end);
        return o;
    }

    template <class T>
    static T& add(engine::Scene& s, engine::GameObject& parent, std::string name) {
        return s.createObject(std::move(name), &parent).addComponent<T>();
    }

    bool logContains(std::string_view text) const { return t.log.contains(text); }
};

}  // namespace drill::testing
