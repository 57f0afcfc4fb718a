/*
 * Turns ExplodeDrillSignal into the whole blast: it marks the game exploded, paints the ground by
 * ray casts, switches on the drill's explosion collider for the ore, then plays the effects and
 * sends the shake and vibrate signals. The drill comes from the game record and its stats from a
 * pointer taken at init; the ground and ore steps do nothing without both. A restart only clears
 * the blast's look here.
 */
#include "mining/DrillExplosionSystem.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "data/config/GameConfig.h"
#include "data/records/DrillStats.h"
#include "data/records/GameData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/signals/SignalBus.h"
#include "ground/Drill.h"
#include "ground/MeshDrawer.h"
#include "mining/BlastEffects.h"

namespace drill {

void DrillExplosionSystem::OnInit() {
    // Taken once, so the drill must be in place before OnInit; otherwise stats stays null and the
    // ground and ore steps return at once.
    stats = game->drill ? game->drill->DrillStats : nullptr;
    game->drillExploded = false;
    auto& bus = engine::SignalBus::of(engine());
    bus.get<ExplodeDrillSignal>().addListener(this, &DrillExplosionSystem::Explode);
    bus.get<OnGameRestartSignal>().addListener(this, &DrillExplosionSystem::ClearBlast);
}

void DrillExplosionSystem::ClearBlast() {
    if (blastEffects) blastEffects->Clear();
}

void DrillExplosionSystem::Explode() {
    game->drillExploded = true;
    ExplodeGround();
    ExplodeResources();
    if (config->MineableDestroyVfx && game->drill)
        scene().instantiate(*config->MineableDestroyVfx, game->drill->transform().position(),
                            glm::quat(1, 0, 0, 0));
    if (blastEffects && game->drill && stats)
        blastEffects->Play(game->drill->transform().position(), offset * stats->explosionRadius);
    auto& bus = engine::SignalBus::of(engine());
    bus.get<ShakeCameraSignal>().dispatch();
    bus.get<VibrateSignal>().dispatch();
}

void DrillExplosionSystem::ExplodeGround() {
    lastCastCount = 0;
    if (!game->drill || !stats) return;
    const glm::vec3 p = game->drill->transform().position();
    // Beyond the widest blast the ground can hold the disc covers all of it anyway; the limit
    // keeps a huge radius (a record edited by hand) from casting rays for ever.
    const float radius = std::min(stats->explosionRadius, kMaxGroundBlastRadius);
    const float s = offset;
    // A zero or negative radius leaves no cells to cast; returning here also skips the log line.
    if (radius <= -radius) return;
    const auto& physics = engine::Physics::of(engine());
    const float x0 = p.x - (radius + 1) * s;
    float y = p.y + (radius + 1) * s;
    // Both coordinates start one step outside the grid and advance before the circle test, so
    // skipped cells still move the position. Radius 2 gives rows 2, 1, 0, -1 and columns -2 to 1,
    // of which the circle keeps 1 + 3 + 4 + 3 = 11 casts.
    for (float r = radius; r > -radius; r -= 1) {
        y -= s;
        float x = x0;
        for (float c = -radius; c < radius; c += 1) {
            x += s;
            if (std::sqrt(r * r + c * c) > radius) continue;
            ++lastCastCount;
            const auto hit =
                physics.raycast({x, y, p.z - 1}, {0, 0, 1}, kRayLength, config->GroundRaycastLayer);
            if (!hit) continue;
            // The same test as the tunnel's: a tagged mesh collider with a mesh.
            auto* ground = dynamic_cast<engine::MeshCollider*>(hit->collider);
            if (!ground || !ground->sharedMesh() ||
                !ground->gameObject().compareTag(config->MineableGroundTag))
                continue;
            MeshDrawer::DrawTriangleById(ground->sharedMesh(), hit->triangleIndex, hit->transform,
                                         MeshDrawer::ColorChannel::GreenAndRed);
        }
    }
    engine().log().info(fmt::format("The drill exploded at ({:.1f}, {:.1f}) with radius {}", p.x,
                                    p.y, stats->explosionRadius));
}

void DrillExplosionSystem::ExplodeResources() {
    if (!game->drill || !stats) return;
    // The full radius is used, not the ground's limited one. The size is set before the collider
    // is enabled, so it does not start with an old size.
    game->drill->SetExplosionColliderSize(offset * stats->explosionRadius);
    game->drill->EnableExplosionCollider();
}

}  // namespace drill
