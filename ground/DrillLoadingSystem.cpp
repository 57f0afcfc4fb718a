/*
 * Publishes the scene's drill, its statistics and its starting pose in the shared game record.
 * Systems that read game->drill in their own OnInit rely on this one having run first.
 */
#include "ground/DrillLoadingSystem.h"

#include <memory>
#include <stdexcept>

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "engine/core/Scene.h"
#include "ground/DrawCircle.h"
#include "ground/Drill.h"

namespace drill {

void DrillLoadingSystem::OnInit() {
    Drill* drill = scene().findObjectOfType<Drill>();
    if (!drill) throw std::runtime_error("DrillLoadingSystem: the scene has no active Drill");
    // The base values are used only when the player has none, so existing statistics survive.
    if (!player->drillStats) player->drillStats = config->baseDrillStats;
    drill->DrillStats = &*player->drillStats;
    game->drill = drill;
    game->mineDrawCircle = mineDrawCircle;
    game->drillInitPoint = drill->transform().position();
    game->drillInitRotation = drill->transform().rotation();
}

}  // namespace drill
