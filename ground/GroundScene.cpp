/*
 * Creates the objects of the dig in code and connects them to the systems that work on them. Sizes
 * come from GroundLayout, while the ground's tag and layer come from GameConfig, the same values
 * the ray casts test against. The builders return references to objects created in the scene, and
 * the two functions at the end take those references, so the ground, brush, drill and cursor
 * marker must be built before the systems are added.
 */
#include "ground/GroundScene.h"

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "data/config/GameConfig.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldSpaceWidget.h"
#include "framework/SceneBuilding.h"
#include "ground/CapsuleDisabler.h"
#include "ground/CursorFollowingSystem.h"
#include "ground/DrawCircle.h"
#include "ground/DrawSystem.h"
#include "ground/Drill.h"
#include "ground/DrillJumpingSystem.h"
#include "ground/DrillLoadingSystem.h"
#include "ground/DrillMovementSystem.h"
#include "ground/GroundDrillSystem.h"
#include "ground/GroundLayout.h"
#include "ground/MineableGround.h"
#include "ground/MineableGroundLoadingSystem.h"
#include "ground/PathPoint.h"
#include "ground/RouteStartSystem.h"
#include "ground/looks/GroundLook.h"

namespace drill {

using engine::GameObject;
using engine::Scene;
using scene::addSystem;
using scene::flat;
using scene::meshObject;

MineableGround& buildGround(Scene& scene, const GameConfig& config, const GroundLayout& layout) {
    const GroundLayout::Ground& g = layout.ground;
    GameObject& ground = scene.createObject("Ground");
    // Adding 0.5 before the cast rounds to the nearest count, since a float quotient can land just
    // under a whole number. The default 16 by 64 ground with cells of 0.1 gets 160 columns and 640
    // rows, which is 161 * 641 = 103,201 vertices.
    const int columns = static_cast<int>(g.width / g.cell + 0.5f);
    const int rows = static_cast<int>(g.depth / g.cell + 0.5f);
    // This one mesh goes to both the drawn object and the collider. Digging recolours the
    // collider's mesh by the triangle index of a ray hit, so with two separate meshes the paint
    // would not show on the visible ground.
    auto mesh = std::make_shared<engine::Mesh>(
        engine::Mesh::grid("Ground Section", glm::vec3(-g.width / 2, -g.depth, 0),
                           glm::vec2(g.width, g.depth), columns, rows));
    engine::Material look = flat("Ground", glm::vec4(g.color, 1.0f));
    look.look = kGroundLook;
    look.parameters = {{"uGroundTop", 0.0f}};  // the grid's top row lies at the section's origin
    GameObject& s = meshObject(scene, "Section0", &ground, mesh, look);
    s.transform().setPosition({0, 0, g.z});
    // diggableGroundMesh rejects a hit without this tag, so an untagged section could not be dug.
    // The layer set next is the lowest set bit of the ray cast mask: a mask of 8 gives layer 3. An
    // empty mask falls back to layer 0, because countr_zero of zero returns the bit width, not a
    // layer number.
    s.setTag(config.MineableGroundTag);
    // The section sits on the first layer the ground ray casts look at.
    s.setLayer(config.GroundRaycastLayer ? std::countr_zero(config.GroundRaycastLayer) : 0);
    s.addComponent<engine::MeshCollider>(mesh);
    auto& section = s.addComponent<MineableGround>();
    section.meshFilter = s.getComponent<engine::MeshFilter>();
    return section;
}

PathPoint& buildPathPointTemplate(Scene& scene, GameObject& templates, const GroundLayout& layout) {
    GameObject& o = scene.createObject("PathPoint", &templates);
    // A trigger reports overlaps without blocking, so the drill can pass through the points of its
    // route.
    auto& trigger = o.addComponent<engine::SphereCollider>(layout.pathPointRadius);
    trigger.setTrigger(true);
    auto& point = o.addComponent<PathPoint>();
    point.collider = &trigger;
    // The negative z offset puts the dot on the side from which the digging rays come, in front of
    // the point's own plane.
    meshObject(scene, "Marker", &o,
               std::make_shared<engine::Mesh>(engine::Mesh::disc("Dot", 0.08f, 12)),
               flat("Path Point", glm::vec4(1.0f, 0.9f, 0.4f, 0.9f)))
        .transform()
        .setLocalPosition({0, 0, -0.05f});
    return point;
}

DrawCircle& buildPathBrush(Scene& scene, const GroundLayout& layout) {
    GameObject& brushObject = scene.createObject("Path Brush");
    auto& brush = brushObject.addComponent<DrawCircle>();
    // The defaults, a radius of 0.2 at a spacing of 0.1, give about 3.3 * 2 * 2 = 13 sample
    // points.
    brush.BuildDisc(layout.brushRadius, layout.brushSpacing);
    return brush;
}

Drill& buildDrill(Scene& scene, const GroundLayout& layout) {
    GameObject& o = scene.createObject("Drill");
    o.transform().setPosition(layout.drill.start);
    Drill& drill = o.addComponent<Drill>();
    auto& body = o.addComponent<engine::Rigidbody>();
    // A kinematic body ignores forces, so the jumping system's pushes have no effect while this is
    // set, and the movement system can place the drill directly.
    body.setKinematic(true);
    body.setPlanar(true);
    o.addComponent<engine::CapsuleCollider>(layout.drill.bodyRadius, layout.drill.bodyHeight, 1);
    auto& animator = o.addComponent<engine::Animator>();
    // The name must match the one hashed in DrillMovementSystem::DrillKey, or the movement system
    // would set a parameter the animator does not have.
    animator.addBool("Drill");

    GameObject& holder = scene.createObject("Models", &o);
    // One model per mining level; level k shows model k + 1. The tip points down (-y).
    const glm::vec4 bodies[] = {{0.55f, 0.57f, 0.6f, 1},
                                {0.75f, 0.55f, 0.3f, 1},
                                {0.5f, 0.7f, 0.8f, 1},
                                {0.85f, 0.75f, 0.3f, 1}};
    std::vector<GameObject*> models;
    // The loop count must equal the number of colours in bodies; a higher count would read past
    // the end of the array.
    for (int i = 0; i < 4; ++i) {
        GameObject& model = scene.createObject("Model" + std::to_string(i), &holder);
        meshObject(
            scene, "Body", &model,
            std::make_shared<engine::Mesh>(engine::Mesh::box("Drill Body", {0.5f, 0.8f, 0.5f})),
            flat("Drill Body", bodies[i]))
            .transform()
            .setLocalPosition({0, 0.15f, 0});
        // The tip sits below the body because DrillMovementSystem::RotateDrill takes an angle of 0
        // to mean heading down; another modelling direction would need another offset there.
        meshObject(
            scene, "Tip", &model,
            std::make_shared<engine::Mesh>(engine::Mesh::cone("Drill Tip", 0.25f, 0.45f, 10)),
            flat("Drill Tip", glm::vec4(0.9f, 0.9f, 0.92f, 1)))
            .transform()
            .setLocalPosition({0, -0.25f, 0});
        // Only the base model starts visible. Drill::UpdateDrillModel hides just the model
        // directly below the one it shows, so it relies on starting from model 0 and rising one
        // level at a time.
        model.setActive(i == 0);
        models.push_back(&model);
    }

    // Each effect is a child of the drill, so it travels with it. The end colour keeps the start's
    // red, green and blue with an alpha of 0, so particles fade out without changing hue: (0.4,
    // 0.9, 0.5, 1) ends as (0.4, 0.9, 0.5, 0).
    auto effect = [&](const std::string& name, glm::vec4 color) {
        engine::ParticleSettings s;
        s.count = 12;
        s.lifetime = 0.5f;
        s.speed = 2.5f;
        s.startSize = 0.12f;
        s.startColor = color;
        s.endColor = glm::vec4(glm::vec3(color), 0.0f);
        return &scene.createObject(name, &o).addComponent<engine::ParticleEffect>(s);
    };
    // As a child of the drill, the circle carries its sample points along the route.
    // GroundDrillSystem casts one ray per point each frame, so a larger radius or a finer spacing
    // costs rays with the square of their ratio.
    GameObject& circleObject = scene.createObject("MineCircle", &o);
    auto& circle = circleObject.addComponent<DrawCircle>();
    circle.BuildDisc(layout.drill.miningCircleRadius, layout.brushSpacing);

    // The blast sphere has an object of its own so that it can be switched on without touching the
    // drill. It stays off until Drill::EnableExplosionCollider, and the radius of 1 holds until
    // SetExplosionColliderSize replaces it.
    GameObject& explosion = scene.createObject("Explosion", &o);
    auto& blast = explosion.addComponent<engine::SphereCollider>(1.0f);
    blast.setTrigger(true);
    explosion.setActive(false);

    drill.parts.explosionCollider = &blast;
    drill.parts.animator = &animator;
    drill.parts.modelsHolder = &holder.transform();
    drill.parts.models.assign(models.begin(), models.end());
    // The position in this list is the UpgradeType value, so a changed order would pair upgrades
    // with the wrong effects.
    drill.parts.upgradeEffects = {effect("LifetimeFx", {0.4f, 0.9f, 0.5f, 1}),
                                  effect("MiningFx", {0.9f, 0.6f, 0.2f, 1}),
                                  effect("RadiusFx", {0.9f, 0.3f, 0.3f, 1})};
    drill.parts.miningVfx = effect("MiningVfx", {0.7f, 0.55f, 0.4f, 1});
    drill.parts.rigidbody = &body;
    drill.parts.mineCircle = &circle;
    return drill;
}

GameObject& buildCursorMarker(Scene& scene, const GroundLayout& layout) {
    GameObject& marker = scene.createObject("Cursor Marker");
    marker.addComponent<engine::Rigidbody>();  // kinematic: it meets the capsules it passes
    marker.addComponent<engine::SphereCollider>(layout.cursorMarkerRadius).setTrigger(true);
    marker.addComponent<CapsuleDisabler>();
    // Starts switched off, so it meets no colliders until something activates it.
    marker.setActive(false);
    return marker;
}

void addGroundLoadingSystems(Scene& scene, GameObject& loadingState, MineableGround& section,
                             DrawCircle& brush, Drill& drill) {
    auto& groundLoader =
        addSystem<MineableGroundLoadingSystem>(scene, loadingState, "MineableGroundLoadingSystem");
    groundLoader.sections = {&section};
    groundLoader.drawCircle = &brush;
    // Drill::MineCircle reads the part stored by buildDrill, so the drill must be fully built
    // here. DrillLoadingSystem then publishes the circle as game->mineDrawCircle.
    addSystem<DrillLoadingSystem>(scene, loadingState, "DrillLoadingSystem").mineDrawCircle =
        drill.MineCircle();
}

// The movement, digging and jumping systems read game->drill in OnInit, so the loading systems
// must have been initialised before these are.
void addDigSystems(Scene& scene, GameObject& gameState, GameObject& cursorMarker) {
    addSystem<DrawSystem>(scene, gameState, "DrawSystem");
    addSystem<CursorFollowingSystem>(scene, gameState, "CursorFollowingSystem").capsuleDisabler =
        &cursorMarker.transform();
    addSystem<DrillMovementSystem>(scene, gameState, "DrillMovementSystem");
    addSystem<GroundDrillSystem>(scene, gameState, "GroundDrillSystem");
    addSystem<DrillJumpingSystem>(scene, gameState, "DrillJumpingSystem");

    // Where a route begins: a ring on the drill, and a hint beside it for a stroke that missed.
    GameObject& ringObject = scene.createObject("RouteStartRing", &scene::canvas(scene));
    auto& ring = ringObject.addComponent<engine::Image>(engine::Rect{0, 0, 190, 190});
    ring.sprite = "ring";
    ring.color = glm::vec4(1.0f, 0.92f, 0.45f, 1.0f);
    ring.pivot = {0.5f, 0.5f};
    // Keeps the ring out of the interface's pointer tests, so it does not catch a touch meant for
    // the drill under it.
    ring.raycastTarget = false;
    ringObject.addComponent<engine::WorldSpaceWidget>();
    ringObject.setActive(false);
    GameObject& hintObject = scene.createObject("RouteStartHint", &scene::canvas(scene));
    auto& hint = hintObject.addComponent<engine::Text>(engine::Rect{0, 0, 560, 150},
                                                       "Start your route\non the drill!");
    hint.fontSize = 50.0f;
    hint.color = glm::vec4(1.0f, 0.95f, 0.7f, 1.0f);
    // A pivot beyond 1 moves the text clear of its anchor: at a height of 150, its near edge lies
    // 1.3 * 150 = 195 units away.
    hint.pivot = {0.5f, 2.3f};  // above the drill and its lifetime timer
    hintObject.addComponent<engine::WorldSpaceWidget>();
    hintObject.setActive(false);
    auto& start = addSystem<RouteStartSystem>(scene, gameState, "RouteStartSystem");
    start.ring = &ring;
    start.hint = &hint;
}

}  // namespace drill
