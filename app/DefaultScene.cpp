#include "app/DefaultScene.h"

#include "app/FeedbackScene.h"
#include "app/TutorialScene.h"
#include "flow/tutorial/TutorialNodesLoader.h"

#include <bit>
#include <memory>
#include <string>

#include "app/FlowScene.h"
#include "app/MiningScene.h"
#include "app/RewardScene.h"
#include "app/SceneBuilding.h"
#include "app/SceneLayout.h"
#include "data/config/DrillJumpingSettings.h"
#include "data/config/GameConfig.h"
#include "data/installers/PlayerDataInstaller.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/signals/SignalBus.h"
#include "feedback/CameraLoadingSystem.h"
#include "feedback/CameraShakeSystem.h"
#include "feedback/FinalLoadingSystem.h"
#include "feedback/MainCamera.h"
#include "feedback/MainVirtualCamera.h"
#include "framework/Bootstrap.h"
#include "framework/CameraInstaller.h"
#include "framework/GameStateComponent.h"
#include "framework/GameStateInstaller.h"
#include "framework/InjectionsInstaller.h"
#include "framework/UIManager.h"
#include "ground/CapsuleDisabler.h"
#include "ground/CursorFollowingSystem.h"
#include "ground/DrawCircle.h"
#include "ground/DrawSystem.h"
#include "ground/Drill.h"
#include "ground/DrillJumpingSystem.h"
#include "ground/DrillLoadingSystem.h"
#include "ground/DrillMovementSystem.h"
#include "ground/GroundDrillSystem.h"
#include "ground/MineableGround.h"
#include "ground/MineableGroundLoadingSystem.h"
#include "ground/PathPoint.h"
#include "ground/looks/GroundLook.h"

namespace drill {

namespace {

using engine::GameObject;
using engine::Scene;
using scene::addSystem;
using scene::flat;
using scene::meshObject;

GameObject& buildGround(Scene& scene, const GameConfig& config, const SceneLayout::Ground& g,
                        MineableGround*& section) {
    GameObject& ground = scene.createObject("Ground");
    const int columns = static_cast<int>(g.width / g.cell + 0.5f);
    const int rows = static_cast<int>(g.depth / g.cell + 0.5f);
    auto mesh = std::make_shared<engine::Mesh>(
        engine::Mesh::grid("Ground Section", glm::vec3(-g.width / 2, -g.depth, 0),
                           glm::vec2(g.width, g.depth), columns, rows));
    engine::Material look = flat("Ground", glm::vec4(g.color, 1.0f));
    look.look = kGroundLook;
    look.parameters = {{"uGroundTop", 0.0f}};  // the grid's top row lies at the section's origin
    GameObject& s = meshObject(scene, "Section0", &ground, mesh, look);
    s.transform().setPosition({0, 0, g.z});
    s.setTag(config.MineableGroundTag);
    // The section sits on the first layer the ground ray casts look at.
    s.setLayer(config.GroundRaycastLayer ? std::countr_zero(config.GroundRaycastLayer) : 0);
    s.addComponent<engine::MeshCollider>(mesh);
    section = &s.addComponent<MineableGround>();
    section->meshFilter = s.getComponent<engine::MeshFilter>();
    return ground;
}

PathPoint& buildPathPointTemplate(Scene& scene, GameObject& templates, float radius) {
    GameObject& o = scene.createObject("PathPoint", &templates);
    auto& trigger = o.addComponent<engine::SphereCollider>(radius);
    trigger.setTrigger(true);
    auto& point = o.addComponent<PathPoint>();
    point.collider = &trigger;
    meshObject(scene, "Marker", &o,
               std::make_shared<engine::Mesh>(engine::Mesh::disc("Dot", 0.08f, 12)),
               flat("Path Point", glm::vec4(1.0f, 0.9f, 0.4f, 0.9f)))
        .transform()
        .setLocalPosition({0, 0, -0.05f});
    return point;
}

Drill& buildDrill(Scene& scene, const SceneLayout& layout) {
    GameObject& o = scene.createObject("Drill");
    o.transform().setPosition(layout.drill.start);
    Drill& drill = o.addComponent<Drill>();
    auto& body = o.addComponent<engine::Rigidbody>();
    body.setKinematic(true);
    body.setPlanar(true);
    o.addComponent<engine::CapsuleCollider>(layout.drill.bodyRadius, layout.drill.bodyHeight, 1);
    auto& animator = o.addComponent<engine::Animator>();
    animator.addBool("Drill");

    GameObject& holder = scene.createObject("Models", &o);
    // One model per mining level; level k shows model k + 1. The tip points down (-y).
    const glm::vec4 bodies[] = {{0.55f, 0.57f, 0.6f, 1},
                                {0.75f, 0.55f, 0.3f, 1},
                                {0.5f, 0.7f, 0.8f, 1},
                                {0.85f, 0.75f, 0.3f, 1}};
    std::vector<GameObject*> models;
    for (int i = 0; i < 4; ++i) {
        GameObject& model = scene.createObject("Model" + std::to_string(i), &holder);
        meshObject(
            scene, "Body", &model,
            std::make_shared<engine::Mesh>(engine::Mesh::box("Drill Body", {0.5f, 0.8f, 0.5f})),
            flat("Drill Body", bodies[i]))
            .transform()
            .setLocalPosition({0, 0.15f, 0});
        meshObject(
            scene, "Tip", &model,
            std::make_shared<engine::Mesh>(engine::Mesh::cone("Drill Tip", 0.25f, 0.45f, 10)),
            flat("Drill Tip", glm::vec4(0.9f, 0.9f, 0.92f, 1)))
            .transform()
            .setLocalPosition({0, -0.25f, 0});
        model.setActive(i == 0);
        models.push_back(&model);
    }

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
    GameObject& circleObject = scene.createObject("MineCircle", &o);
    auto& circle = circleObject.addComponent<DrawCircle>();
    circle.BuildDisc(layout.drill.miningCircleRadius, layout.brushSpacing);

    GameObject& explosion = scene.createObject("Explosion", &o);
    auto& blast = explosion.addComponent<engine::SphereCollider>(1.0f);
    blast.setTrigger(true);
    explosion.setActive(false);

    drill.parts.explosionCollider = &blast;
    drill.parts.animator = &animator;
    drill.parts.modelsHolder = &holder.transform();
    drill.parts.models.assign(models.begin(), models.end());
    drill.parts.upgradeEffects = {effect("LifetimeFx", {0.4f, 0.9f, 0.5f, 1}),
                                  effect("MiningFx", {0.9f, 0.6f, 0.2f, 1}),
                                  effect("RadiusFx", {0.9f, 0.3f, 0.3f, 1})};
    drill.parts.miningVfx = effect("MiningVfx", {0.7f, 0.55f, 0.4f, 1});
    drill.parts.rigidbody = &body;
    drill.parts.mineCircle = &circle;
    return drill;
}

}  // namespace

void buildDefaultScene(Scene& scene, const SceneContext& context) {
    GameConfig& config = *context.config;
    const SceneLayout& layout = *context.layout;
    engine::Engine& engine = scene.engine();
    const auto& view = layout.camera;
    const glm::vec3 cameraStart =
        layout.drill.start + glm::vec3(0, -view.belowDrill, -view.distance);

    // Screens are composed for the camera's reference resolution.
    scene::canvas(scene).getComponent<engine::CanvasScaler>()->referenceResolution = {
        view.referenceWidth, view.referenceHeight};

    // Templates live under an inactive holder: never found by searches, copied on demand.
    GameObject& templates = scene.createObject("Templates");
    templates.setActive(false);
    config.PathPointPrefab = &buildPathPointTemplate(scene, templates, layout.pathPointRadius);
    buildMiningTemplates(scene, templates, config);

    // Framework hub and installers.
    GameObject& hub = scene.createObject("Bootstrap");
    auto& bootstrap = hub.addComponent<Bootstrap>();
    bootstrap.config = &config;
    bootstrap.signalBus = &engine::SignalBus::of(engine);
    GameObject& installers = scene.createObject("Installers", &hub);
    auto& stateInstaller =
        scene.createObject("GameStateInstaller", &installers).addComponent<GameStateInstaller>();
    stateInstaller.firstGameState = GameStateID::Loading;
    scene.createObject("PlayerDataInstaller", &installers)
        .addComponent<PlayerDataInstaller>()
        .store = context.store;
    scene.createObject("InjectionsInstaller", &installers)
        .addComponent<InjectionsInstaller>()
        .additionalInjections.push_back(InjectionItem::of(context.jumping));
    auto& cameraInstaller =
        scene.createObject("CameraInstaller", &installers).addComponent<CameraInstaller>();
    scene.createObject("UIManager").addComponent<UIManager>();

    // Cameras: the rendering camera is driven by the rig camera that follows the drill.
    GameObject& cameraObject = scene.createObject("Main Camera");
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.setFieldOfView(view.fieldOfView);
    camera.setBackground(glm::vec4(view.background, 1.0f));
    cameraObject.addComponent<MainCamera>();
    cameraObject.addComponent<engine::CameraBrain>();
    cameraObject.transform().setPosition(cameraStart);
    cameraInstaller.scaleFOV = true;
    cameraInstaller.cameras = {&camera};
    cameraInstaller.targetResolution = {view.referenceWidth, view.referenceHeight};

    MineableGround* section = nullptr;
    buildGround(scene, config, layout.ground, section);

    GameObject& brushObject = scene.createObject("Path Brush");
    auto& brush = brushObject.addComponent<DrawCircle>();
    brush.BuildDisc(layout.brushRadius, layout.brushSpacing);

    Drill& drill = buildDrill(scene, layout);

    GameObject& rig = scene.createObject("Virtual Camera");
    auto& virtualCamera = rig.addComponent<engine::VirtualCamera>();
    virtualCamera.follow = &drill.transform();
    virtualCamera.followOffset = {0, -view.belowDrill, -view.distance};
    virtualCamera.followAxes = {false, true, true};  // scroll down with the drill, never sideways
    rig.transform().setPosition(cameraStart);
    virtualCamera.damping = view.damping;
    rig.addComponent<MainVirtualCamera>();

    GameObject& marker = scene.createObject("Cursor Marker");
    marker.addComponent<engine::Rigidbody>();  // kinematic: it meets the capsules it passes
    marker.addComponent<engine::SphereCollider>(layout.cursorMarkerRadius).setTrigger(true);
    marker.addComponent<CapsuleDisabler>();
    marker.setActive(false);

    // Level flow: the finish line and the screens between and during digs.
    buildFlowScene(scene, layout);

    // Game states and their systems, in the order they are called.
    GameObject& states = scene.createObject("States");
    GameObject& loading = scene.createObject("Loading", &states);
    loading.addComponent<GameStateComponent>().id = GameStateID::Loading;
    addSystem<CameraLoadingSystem>(scene, loading, "CameraLoadingSystem");
    auto& groundLoader =
        addSystem<MineableGroundLoadingSystem>(scene, loading, "MineableGroundLoadingSystem");
    groundLoader.sections = {section};
    groundLoader.drawCircle = &brush;
    addSystem<DrillLoadingSystem>(scene, loading, "DrillLoadingSystem").mineDrawCircle =
        drill.MineCircle();
    addSystem<CameraShakeSystem>(scene, loading, "CameraShakeSystem");
    // Analytics before the tutorial's start, the tutorial before the last loading system.
    addFeedbackSystems(scene, loading, context.store);
    addTutorialSystems(scene, loading,
                       context.tutorial ? *context.tutorial : std::vector<TutorialNodeAsset>{},
                       context.store);
    addSystem<FinalLoadingSystem>(scene, loading, "FinalLoadingSystem");

    // Between digs: upgrades, then the launch into the Game state.
    GameObject& tapToPlay = scene.createObject("TapToPlay", &states);
    tapToPlay.addComponent<GameStateComponent>().id = GameStateID::TapToPlay;
    addUpgradeAndLaunchSystems(scene, tapToPlay, layout);

    GameObject& gameState = scene.createObject("Game", &states);
    gameState.addComponent<GameStateComponent>().id = GameStateID::Game;
    addSystem<DrawSystem>(scene, gameState, "DrawSystem");
    addSystem<CursorFollowingSystem>(scene, gameState, "CursorFollowingSystem").capsuleDisabler =
        &marker.transform();
    addSystem<DrillMovementSystem>(scene, gameState, "DrillMovementSystem");
    addSystem<GroundDrillSystem>(scene, gameState, "GroundDrillSystem");
    addSystem<DrillJumpingSystem>(scene, gameState, "DrillJumpingSystem");
    // The end of a dig: finish line and depth meter.
    addDigEndSystems(scene, gameState);

    // Ore: spawned when a level starts, mined during the dig; the lifetime and the explosion.
    buildMiningSystems(scene, layout, drill, tapToPlay, gameState);
    // The end of a dig: the ore tally, the money screen and the reward animation.
    buildRewardScene(scene, config, layout, {&tapToPlay, &gameState, &templates});

    // The restart after the tally: last in the Game state, see addRestartSystem.
    addRestartSystem(scene, gameState);
    // Screens drawn over the others.
    buildTutorialScreen(scene, layout);
    buildSettingsScreen(scene, layout);
}

}  // namespace drill
