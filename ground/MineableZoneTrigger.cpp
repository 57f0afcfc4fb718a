/*
 * Searches upward from the entering collider's object for a drill and, if one is found, dispatches
 * the zone's number on the signal bus.
 */
#include "ground/MineableZoneTrigger.h"

#include "data/signals/ProjectSignals.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/signals/SignalBus.h"
#include "ground/Drill.h"

namespace drill {

void MineableZoneTrigger::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().getComponentInParent<Drill>()) return;
    engine::SignalBus::of(engine()).get<DrillEnteredMineableZoneSignal>().dispatch(meshId);
}

}  // namespace drill
