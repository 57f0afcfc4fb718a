#include "flow/Finish.h"

#include "data/records/GameData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/signals/SignalBus.h"
#include "framework/Bootstrap.h"
#include "ground/Drill.h"

namespace drill {

void Finish::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().getComponentInParent<Drill>()) return;
    // Once a dig: not again for another of the drill's colliders or a second crossing, and not
    // for the blast's sphere of a drill whose dig the explosion has ended.
    const Bootstrap* bootstrap = Bootstrap::Instance();
    if (const GameData* game = bootstrap ? bootstrap->GameData() : nullptr;
        game && (game->finishReached || game->drillExploded))
        return;
    engine::SignalBus::of(engine()).get<FinishReachedSignal>().dispatch();
}

}  // namespace drill
