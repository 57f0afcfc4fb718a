#pragma once
// Base class of every system. A system overrides only the callbacks it needs; which ones it
// overrides is read from its class when the engine creates it (GameObject::addComponent), so a
// state can sort its systems once instead of asking every system every frame.

#include <array>
#include <type_traits>

#include "engine/core/Component.h"
#include "framework/IGameSystem.h"
#include "framework/Injections.h"

namespace drill {

struct PlayerData;
struct GameConfig;
struct GameData;

class GameSystem : public engine::Component, public IGameSystem {
public:
    void OnGameStart() override {}
    void OnStateEnter() override {}
    void OnInit() override {}
    void OnUpdate() override {}
    void OnLateUpdate() override {}
    void OnFixedUpdate() override {}
    void OnCustomTick() override {}
    void OnStateExit() override {}
    void OnGameEnd() override {}

    // The system's own injectable fields beyond player, config, game and screen, each named
    // once: `in.Field(upgradesUI); in.PrivateField(this, settings);`. An override calls its base
    // class's declaration first, so the fields a base class declares are filled without the
    // subclass naming them again; the base's private ones stay out.
    virtual void DeclareInjections(Injections& in) { (void)in; }

    // The signal bus outlives scenes: a destroyed system leaves it. Systems that override
    // onDestroy call this base.
    void onDestroy() override;

    // Framework: fills player, config, game, screen and the declared fields from what is on
    // offer.
    void ReceiveInjections(Injections& in);

    // Framework: whether the table of overridden callbacks was recorded (the system was made by
    // addComponent or copied from one that was).
    bool HasCallbackTable() const { return table_.known; }
    bool Overrides(SystemCallback callback) const {
        return table_.overrides[static_cast<int>(callback)];
    }

    // Called by GameObject::addComponent<Self> with the system's concrete class.
    template <class Self>
    void componentCreatedAs() {
        static_assert(std::is_base_of_v<GameSystem, Self>);
        using Plain = void (GameSystem::*)();
        auto& o = table_.overrides;
        o[static_cast<int>(SystemCallback::OnGameStart)] =
            !std::is_same_v<decltype(&Self::OnGameStart), Plain>;
        o[static_cast<int>(SystemCallback::OnStateEnter)] =
            !std::is_same_v<decltype(&Self::OnStateEnter), Plain>;
        o[static_cast<int>(SystemCallback::OnInit)] =
            !std::is_same_v<decltype(&Self::OnInit), Plain>;
        o[static_cast<int>(SystemCallback::OnUpdate)] =
            !std::is_same_v<decltype(&Self::OnUpdate), Plain>;
        o[static_cast<int>(SystemCallback::OnLateUpdate)] =
            !std::is_same_v<decltype(&Self::OnLateUpdate), Plain>;
        o[static_cast<int>(SystemCallback::OnFixedUpdate)] =
            !std::is_same_v<decltype(&Self::OnFixedUpdate), Plain>;
        o[static_cast<int>(SystemCallback::OnCustomTick)] =
            !std::is_same_v<decltype(&Self::OnCustomTick), Plain>;
        o[static_cast<int>(SystemCallback::OnStateExit)] =
            !std::is_same_v<decltype(&Self::OnStateExit), Plain>;
        o[static_cast<int>(SystemCallback::OnGameEnd)] =
            !std::is_same_v<decltype(&Self::OnGameEnd), Plain>;
        table_.known = true;
    }

protected:
    drill::PlayerData* player = nullptr;
    drill::GameConfig* config = nullptr;
    drill::GameData* game = nullptr;

    // Framework: GameSystemWithScreen<T> names its screen here.
    virtual void BindScreen(Injections& in) { (void)in; }

private:
    struct CallbackTable {
        bool known = false;
        std::array<bool, kSystemCallbackCount> overrides{};
    };
    CallbackTable table_;
};

}  // namespace drill
