/*
 * Builds the scene objects that mining works with and connects them by pointer.
 * buildMiningTemplates makes the objects that are copied during play and stores their addresses in
 * the configuration, which the spawn and mining systems read later. buildMiningSystems then sets
 * up the blast sphere, the strip's end points and the timer, and adds each system to the state
 * that runs it. The templates must be in place before a level starts, since spawning throws on an
 * ore kind without one.
 */
#include "mining/MiningScene.h"

#include <memory>
#include <string>

#include "data/config/GameConfig.h"
#include "data/records/MineableType.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/WorldSpaceWidget.h"
#include "framework/SceneBuilding.h"
#include "ground/Drill.h"
#include "mining/BlastEffects.h"
#include "mining/DrillExplosionSystem.h"
#include "mining/DrillLifeTimer.h"
#include "mining/DrillLifetimeSystem.h"
#include "mining/ExplosionCollider.h"
#include "mining/Mineable.h"
#include "mining/MineableSpawnSystem.h"
#include "mining/MinedOre.h"
#include "mining/MiningLayout.h"
#include "mining/MiningSystem.h"
#include "mining/looks/OreLooks.h"

namespace drill {

namespace {

using engine::GameObject;
using engine::Scene;
using scene::addSystem;
using scene::flat;
using scene::meshObject;

// The visible shape follows the trigger radius, so a piece looks about as large as the area that
// reacts to the drill. A radius of 0.5 passes 0.5 and 1.0 to the cone and 0.75 by 0.75 by 0.4 to
// the box, whose depth does not scale.
std::shared_ptr<engine::Mesh> oreMesh(const MineableTemplate& t, const std::string& name) {
    const float r = t.TriggerRadius;
    switch (t.Mesh) {
        case MineableTemplate::Shape::Disc:
            return std::make_shared<engine::Mesh>(engine::Mesh::disc(name, r, 8));
        case MineableTemplate::Shape::Cone:
            return std::make_shared<engine::Mesh>(engine::Mesh::cone(name, r, 2 * r, 6));
        case MineableTemplate::Shape::Box:
            // The box shares the return below the switch, which also covers a value that matches
            // no case.
            break;
    }
    return std::make_shared<engine::Mesh>(engine::Mesh::box(name, {1.5f * r, 1.5f * r, 0.4f}));
}

// Health and Reward are set on the template because Mineable's copy constructor carries them over:
// every spawned piece starts with its kind's full values.
Mineable& buildOreTemplate(Scene& scene, GameObject& templates, const MineableTemplate& t) {
    const std::string kind(mineableTypeName(t.Type));
    engine::Material look = flat("Ore " + kind, glm::vec4(t.Color, 1.0f));
    look.look = kOreLook;  // a cut stone in the kind's colour
    GameObject& o = meshObject(scene, "Ore " + kind, &templates, oreMesh(t, "Ore " + kind), look);
    o.addComponent<engine::SphereCollider>(t.TriggerRadius).setTrigger(true);
    auto& piece = o.addComponent<Mineable>();
    // These pointers name the template's own components. When a piece is copied,
    // Mineable::remapReferences moves them to the copy's components.
    piece.parts = {t.Type, t.Icon, o.getComponent<engine::MeshRenderer>(),
                   o.getComponent<engine::MeshFilter>()};
    piece.Health = t.Health;
    piece.Reward = t.Reward;
    return piece;
}

}  // namespace

void buildMiningTemplates(Scene& scene, GameObject& templates, GameConfig& config) {
    // Taken by reference, as the template's address has to land in the configuration itself and
    // not in a copy of the entry.
    for (MineableTemplate& t : config.mineables)
        t.Template = &buildOreTemplate(scene, templates, t);

    // The white box is only a placeholder look: MiningSystem::SpawnMinedOre gives each flying copy
    // the mesh and material of the piece it came from.
    GameObject& flying =
        meshObject(scene, "MinedOre", &templates,
                   std::make_shared<engine::Mesh>(engine::Mesh::box("Mined Ore", glm::vec3(0.5f))),
                   flat("Mined Ore", glm::vec4(1.0f)));
    auto& ore = flying.addComponent<MinedOre>();
    ore.parts = {flying.getComponent<engine::MeshRenderer>(),
                 flying.getComponent<engine::MeshFilter>()};
    config.MinedOrePrefab = &ore;

    // Copies play once and then remove themselves.
    engine::ParticleSettings s;
    s.count = 16;
    s.lifetime = 0.6f;
    s.speed = 3.0f;
    s.speedVariation = 0.5f;
    s.startSize = 0.18f;
    s.startColor = glm::vec4(0.95f, 0.8f, 0.45f, 1.0f);
    // Alpha runs from 1 to 0 over the lifetime, so the particles fade out instead of vanishing at
    // full strength.
    s.endColor = glm::vec4(0.6f, 0.4f, 0.25f, 0.0f);
    s.playOnAwake = true;
    s.destroyWhenFinished = true;
    GameObject& vfx = scene.createObject("MineableDestroyVfx", &templates);
    vfx.addComponent<engine::ParticleEffect>(s);
    config.MineableDestroyVfx = &vfx;
}

void buildMiningSystems(Scene& scene, const MiningLayout& layout, glm::vec3 explosionCenter,
                        glm::vec3 groundColor, Drill& drill, GameObject& levelStart,
                        GameObject& dig) {
    // A drill without a blast sphere is accepted; no ExplosionCollider is added then.
    if (engine::SphereCollider* blast = drill.parts.explosionCollider) {
        blast->setCenter(explosionCenter);
        // The component has to sit on the sphere's own object: it looks for the sphere there, and
        // after the blast it switches that object off.
        blast->gameObject().addComponent<ExplosionCollider>();
    }

    GameObject& strip = scene.createObject("Ore Strip");
    GameObject& left = scene.createObject("Left", &strip);
    left.transform().setPosition(layout.ore.left);
    GameObject& right = scene.createObject("Right", &strip);
    right.transform().setPosition(layout.ore.right);

    // The lifetime timer: a round dial that hangs beside the drill.
    const auto& look = layout.lifeTimer;
    GameObject& timerObject = scene.createObject("DrillLifeTimer", &scene::canvas(scene));
    auto& dial = timerObject.addComponent<engine::Image>(engine::Rect{0, 0, look.size, look.size});
    dial.sprite = "circle";
    dial.color = glm::vec4(look.background, 0.75f);
    // The pivot in the middle centres the dial on the point it follows, whatever its size.
    dial.pivot = {0.5f, 0.5f};
    dial.raycastTarget = false;
    auto& follow = timerObject.addComponent<engine::WorldSpaceWidget>();
    if (GameObject* camera = scene.find("Main Camera"))
        follow.camera = camera->getComponent<engine::Camera>();
    GameObject& fillObject = scene.createObject("Fill", &timerObject);
    // A tenth of the size is left free on each side: a dial of 110 gets an inset of 11 and a fill
    // 88 wide, which leaves a ring of background around it.
    const float inset = look.size * 0.1f;
    auto& fill = fillObject.addComponent<engine::Image>(
        engine::Rect{inset, inset, look.size - 2 * inset, look.size - 2 * inset});
    fill.sprite = "circle";
    fill.color = glm::vec4(look.fill, 1.0f);
    fill.fillDirection = engine::FillDirection::Radial;
    fill.raycastTarget = false;
    auto& timer = timerObject.addComponent<DrillLifeTimer>();
    timer.fillImage = &fill;
    timerObject.setActive(false);

    // Spawning belongs to the state entered before the dig. MiningSystem subscribes to the pieces
    // when the dig state is entered, so they must all exist by then.
    auto& spawn = addSystem<MineableSpawnSystem>(scene, levelStart, "MineableSpawnSystem");
    spawn.leftBoundPoint = &left.transform();
    spawn.rightBoundPoint = &right.transform();

    addSystem<MiningSystem>(scene, dig, "MiningSystem");
    auto& lifetime = addSystem<DrillLifetimeSystem>(scene, dig, "DrillLifetimeSystem");
    lifetime.drillLifeTimer = &timer;
    // The offset is in world units, unlike the dial's size, which is in screen pixels.
    lifetime.drillLifeTimerOffset = look.offset;
    addSystem<DrillExplosionSystem>(scene, dig, "DrillExplosionSystem").blastEffects =
        &BlastEffects::build(scene, scene.createObject("Blast"), groundColor);
}

}  // namespace drill
