#include "flow/GameRestartSystem.h"

#include <fmt/format.h>

#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/pool/ObjectPool.h"
#include "engine/signals/SignalBus.h"
#include "framework/Bootstrap.h"
#include "framework/SceneLifetime.h"
#include "ground/Drill.h"
#include "ground/MeshDrawer.h"
#include "mining/Mineable.h"

namespace drill {

void GameRestartSystem::OnInit() {
    for (const engine::GameObject* root : scene().roots()) startUpRoots.insert(root);
    engine::SignalBus::of(engine()).get<RestartGameSignal>().addListener(
        this, &GameRestartSystem::Restart);
}

void GameRestartSystem::Restart() {
    Drill* drill = game->drill;
    if (drill) {
        drill->gameObject().setActive(true);
        drill->transform().setPosition(game->drillInitPoint);
        drill->transform().setRotation(game->drillInitRotation);
    }
    game->drillExploded = false;
    game->finishReached = false;
    auto mining = player->upgradeData.find(UpgradeType::Mining);
    const bool noMiningLevel = mining == player->upgradeData.end() || mining->second < 0;
    if (drill && noMiningLevel && !drill->Models().empty())
        drill->Models().front()->setActive(true);

    engine::SignalBus::of(engine()).get<OnGameRestartSignal>().dispatch();

    DestroyLevelObjects();
    MeshDrawer::DrawReset();
    Bootstrap::Instance()->ChangeGameState(GameStateID::TapToPlay);
}

void GameRestartSystem::DestroyLevelObjects() {
    engine::Scene& s = scene();
    for (Mineable* piece : game->mineables) {
        if (!piece || !piece->alive()) continue;
        // The first level's pieces may be older than this system's start-up: they are still
        // the dig's, and their place must not be taken for a start-up object once freed.
        startUpRoots.erase(&piece->gameObject());
        s.destroy(piece->gameObject());
    }
    game->mineables.clear();
    // What else the dig made: flying ore, effects, path points waiting in the pool. Copies
    // the pool keeps beside their templates go back there, to serve the next dig.
    auto* pool = engine().findService<engine::ObjectPool>();
    int cleared = 0;
    for (engine::GameObject* root : s.roots()) {
        if (startUpRoots.contains(root) || root->persistent() ||
            root->getComponent<SceneLifetime>())
            continue;
        if (!pool || !pool->reclaim(*root)) s.destroy(*root);
        ++cleared;
    }
    engine().log().info(fmt::format("Restart: {} objects of the dig cleared", cleared));
}

}  // namespace drill
