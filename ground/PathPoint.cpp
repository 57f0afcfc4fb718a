#include "ground/PathPoint.h"

#include "data/signals/ProjectSignals.h"
#include "engine/core/Scene.h"
#include "engine/signals/SignalBus.h"
#include "ground/Drill.h"

namespace drill {

void PathPoint::EnableCollider() {
    if (collider) collider->setEnabled(true);
}

void PathPoint::DisableCollider() {
    if (collider) collider->setEnabled(false);
}

void PathPoint::onTriggerEnter(engine::Collider& other) {
    // Only a Drill on the entering collider's own object counts, not one on a parent.
    if (!other.gameObject().getComponent<Drill>()) return;
    // Looked up at every report rather than kept class-wide: a kept instance would outlive a
    // clearing of the bus (a full game restart) and report to nobody.
    engine::SignalBus::of(engine()).get<PathPointDetectedDrillSignal>().dispatch(Id);
}

void PathPoint::remapReferences(const engine::CloneMap& map) {
    collider = map.mapAs(collider);
}

}  // namespace drill
