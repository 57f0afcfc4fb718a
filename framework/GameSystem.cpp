/*
 * Fills a system's references and takes it off the signal bus when it is destroyed.
 */
#include "framework/GameSystem.h"

#include <typeindex>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/signals/SignalBus.h"

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"

namespace drill {

void GameSystem::ReceiveInjections(Injections& in) {
    // Must precede DeclareInjections: PrivateField compares this concrete class with the declaring
    // one.
    in.SetSystem(std::type_index(typeid(*this)));
    in.Field(player);
    in.Field(config);
    in.Field(game);
    BindScreen(in);
    DeclareInjections(in);
}

void GameSystem::onDestroy() {
    if (auto* bus = engine().findService<engine::SignalBus>()) bus->removeListenersOf(this);
}

}  // namespace drill
