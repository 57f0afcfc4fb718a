/*
 * Paints the tunnel as the drill moves: each point of its mining circle casts a ray into the
 * ground every frame, and the triangle it hits is recoloured if the collider passes the
 * diggable-ground test. The circle is taken from game->drill in OnInit, so the drill must be
 * published by then.
 */
#include "ground/GroundDrillSystem.h"

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/signals/SignalBus.h"
#include "ground/DrawCircle.h"
#include "ground/Drill.h"
#include "ground/GroundRay.h"
#include "ground/MeshDrawer.h"

namespace drill {

void GroundDrillSystem::OnInit() {
    mineCircle = game->drill->MineCircle();
    engine::SignalBus::of(engine()).get<DrillEnteredMineableZoneSignal>().addListener(
        this, &GroundDrillSystem::OnDrillEnteredZone);
}

void GroundDrillSystem::OnUpdate() {
    if (!mineCircle) return;
    const auto& physics = engine::Physics::of(engine());
    for (engine::Transform* point : mineCircle->Points()) {
        // Start 1 unit in front of the circle, so ground just in front of it is dug too.
        const glm::vec3 origin = point->position() + glm::vec3(0, 0, -1);
        // With the circle at z = 0 and the default ground face at z = 0.5, the ray starts at -1
        // and hits after 1.5 units.
        const auto hit =
            physics.raycast(origin, glm::vec3(0, 0, 1), 30.0f, config->GroundRaycastLayer);
        if (!hit) continue;
        if (engine::Mesh* mesh = diggableGroundMesh(*hit, config->MineableGroundTag))
            MeshDrawer::DrawTriangleById(mesh, hit->triangleIndex, hit->transform,
                                         MeshDrawer::ColorChannel::GreenAndRed);
    }
}

void GroundDrillSystem::OnDrillEnteredZone(std::int32_t /*zoneId*/) {}

}  // namespace drill
