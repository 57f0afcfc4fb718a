#pragma once
// The drill's explosion, when its lifetime is up: a disc of ground around the drill is blasted
// open (painted as dug), the blast sphere gathers the ore it overlaps for one physics step and
// hands it to mining, the destroy effect plays, the camera shakes and the phone vibrates. The
// blast's look (flash, debris, crater) plays with it and is cleared by the restart.

#include "data/records/DrillStats.h"
#include "engine/core/Handle.h"
#include "framework/GameSystem.h"

namespace drill {

class BlastEffects;

class DrillExplosionSystem : public GameSystem {
public:
    // The grid step of the ground blast and the world length of one unit of the drill's
    // explosion radius.
    static constexpr float offset = DrillStats::kExplosionStep;
    static constexpr float kRayLength = 30.0f;
    // The ground blast paints at most this radius (100 world units, far wider than any ground):
    // a million rays at most, where a radius of 10^9 would never end.
    static constexpr float kMaxGroundBlastRadius = 500.0f;

    // Set by the scene builder; none: the blast shows only the destroy effect.
    engine::Handle<BlastEffects> blastEffects;

    void OnInit() override;

    void Explode();
    void ExplodeGround();
    void ExplodeResources();
    void ClearBlast();

    // Ground cells cast by the last ExplodeGround, for the log and tests.
    int LastCastCount() const { return lastCastCount; }

private:
    const DrillStats* stats = nullptr;  // the drill's own, changed in place by upgrades
    int lastCastCount = 0;
};

}  // namespace drill
