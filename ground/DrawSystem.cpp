#include "ground/DrawSystem.h"

#include <algorithm>

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/signals/SignalBus.h"
#include "ground/DrawCircle.h"
#include "ground/Drill.h"
#include "ground/GroundRay.h"
#include "ground/MeshDrawer.h"
#include "ground/PathPoint.h"

namespace drill {

void DrawSystem::OnInit() {
    cam = game->mainCamera;
    // Released path points wait beside their template, out of the level's objects: a restart
    // gives the route's points back instead of destroying hundreds of them, and the next dig
    // places them again without copying.
    if (config->PathPointPrefab) {
        const engine::GameObject& point = config->PathPointPrefab->gameObject();
        engine().service<engine::ObjectPool>().keepReleasedUnder(point, point.parent());
    }
    auto& bus = engine::SignalBus::of(engine());
    bus.get<ExplodeDrillSignal>().addListener(this, &DrawSystem::ClearOldPath);
    bus.get<FinishReachedSignal>().addListener(this, &DrawSystem::ClearOldPath);
    bus.get<OnGameRestartSignal>().addListener(this, &DrawSystem::ClearOldPath);
}

void DrawSystem::OnStateEnter() {
    strokeBegunHere_ = false;
}

void DrawSystem::OnUpdate() {
    if (game->drillExploded || game->finishReached) return;
    const engine::Input& input = engine().input();
    if (input.pointerWentDown()) {
        strokeBegunHere_ = true;
        ClearOldPath();
        lastBrush_.reset();
    }
    if (input.pointerHeld()) TryDraw();
    if (input.pointerWentUp()) {
        DisablePathColliders();
        lastBrush_.reset();
    }
}

void DrawSystem::ClearOldPath() {
    auto& pool = engine().service<engine::ObjectPool>();
    // First to last, as placed; the list is emptied at the end, not one front erase at a time
    // (a long stroke leaves thousands of points).
    for (PathPoint* point : game->pathPoints)
        if (point) pool.release(point->gameObject());  // null: destroyed under the route
    game->pathPoints.clear();
    MeshDrawer::ClearNonDrilledPaths();
}

void DrawSystem::TryDraw() {
    if (!cam || !game->drawCircle) return;
    const glm::vec2 px = engine().input().pointerPosition();
    const float cz = cam->transform().position().z;
    const glm::vec3 w = cam->screenToWorldPoint(glm::vec3(px, -cz));
    const glm::vec3 brushPosition(w.x, w.y, -2.0f);
    // A fast stroke moves the brush further in a frame than it is wide: the mark between the
    // two positions is filled in (path points keep to the brush's own position below).
    if (lastBrush_) FillMarkBetween(*lastBrush_, brushPosition);
    lastBrush_ = brushPosition;
    game->drawCircle->transform().setPosition(brushPosition);

    const auto& physics = engine::Physics::of(engine());
    std::size_t n = 0;
    for (engine::Transform* point : game->drawCircle->Points()) {
        const auto hit = physics.raycast(point->position(), glm::vec3(0, 0, 1), 10.0f,
                                         config->GroundRaycastLayer);
        if (!hit) continue;
        engine::Mesh* mesh = diggableGroundMesh(*hit, config->MineableGroundTag);
        if (!mesh) continue;
        MeshDrawer::DrawTriangleById(mesh, hit->triangleIndex, hit->transform,
                                     MeshDrawer::ColorChannel::Red);
        ++n;
    }
    if (n != game->drawCircle->Points().size()) return;
    if (glm::distance(brushPosition, oldWorldPoint) > config->MinDistanceBetweenPathPoints) {
        if (!strokeBegunHere_ && game->pathPoints.empty() && game->drill) {
            // The stroke began before the dig: it starts at the drill.
            const glm::vec3 at = game->drill->transform().position();
            SpawnPathPoint(glm::vec3(at.x, at.y, w.z));
        }
        SpawnPathPoint(w);
        oldWorldPoint = w;
    }
}

void DrawSystem::FillMarkBetween(glm::vec3 from, glm::vec3 to) {
    const glm::vec3 centre = game->drawCircle->transform().position();
    float radius = 0.0f;
    for (engine::Transform* point : game->drawCircle->Points())
        radius = std::max(radius, glm::distance(point->position(), centre));
    const float step = std::max(radius, kMinFillStep);
    const float length = glm::distance(from, to);
    if (length <= step) return;
    const int stamps = std::min(kMaxFillStamps, static_cast<int>(length / step));
    const auto& physics = engine::Physics::of(engine());
    for (int i = 1; i <= stamps; ++i) {
        const glm::vec3 at = from + (to - from) * (static_cast<float>(i) / (stamps + 1));
        for (engine::Transform* point : game->drawCircle->Points()) {
            const auto hit = physics.raycast(at + (point->position() - centre), glm::vec3(0, 0, 1),
                                             10.0f, config->GroundRaycastLayer);
            if (!hit) continue;
            if (engine::Mesh* mesh = diggableGroundMesh(*hit, config->MineableGroundTag))
                MeshDrawer::DrawTriangleById(mesh, hit->triangleIndex, hit->transform,
                                             MeshDrawer::ColorChannel::Red);
        }
    }
}

void DrawSystem::SpawnPathPoint(glm::vec3 position) {
    if (!config->PathPointPrefab) return;
    auto& pool = engine().service<engine::ObjectPool>();
    engine::GameObject& obj = pool.get(config->PathPointPrefab->gameObject(), position,
                                       glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto* point = obj.getComponent<PathPoint>();
    point->Id = static_cast<int>(game->pathPoints.size());
    point->EnableCollider();
    game->pathPoints.push_back(point);
}

void DrawSystem::DisablePathColliders() {
    for (PathPoint* p : game->pathPoints)
        if (p) p->DisableCollider();
}

}  // namespace drill
