#include "framework/GameSystem.h"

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

}  // namespace drill
