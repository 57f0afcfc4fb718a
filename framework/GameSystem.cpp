#include "framework/GameSystem.h"

#include "engine/signals/SignalBus.h"

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"

namespace drill {

void GameSystem::ReceiveInjections(Injections& in) {
    in.Field(player);
    in.Field(config);
    in.Field(game);
    BindScreen(in);
    if (table_.ownInjections) DeclareInjections(in);
}

void GameSystem::onDestroy() {
    if (auto* bus = engine().findService<engine::SignalBus>()) bus->removeListenersOf(this);
}

}  // namespace drill
