#include "app/DefaultScene.h"

#include <vector>

#include "app/SceneLayout.h"
#include "data/config/DrillJumpingSettings.h"
#include "data/config/GameConfig.h"
#include "data/installers/PlayerDataInstaller.h"
#include "engine/core/Engine.h"
#include "engine/signals/SignalBus.h"
#include "feedback/CameraLoadingSystem.h"
#include "feedback/CameraShakeSystem.h"
#include "feedback/FeedbackScene.h"
#include "feedback/FinalLoadingSystem.h"
#include "flow/FlowScene.h"
#include "flow/tutorial/TutorialNodesLoader.h"
#include "flow/tutorial/TutorialScene.h"
#include "framework/Bootstrap.h"
#include "framework/CameraInstaller.h"
#include "framework/GameStateComponent.h"
#include "framework/GameStateInstaller.h"
#include "framework/InjectionsInstaller.h"
#include "framework/SceneBuilding.h"
#include "framework/UIManager.h"
#include "ground/Drill.h"
#include "ground/GroundScene.h"
#include "ground/PathPoint.h"
#include "mining/MiningScene.h"
#include "mining/RewardScene.h"

namespace drill {

using engine::GameObject;
using engine::Scene;
using scene::addSystem;

// Every part comes from its folder; this list says which parts exist and in what order. The order
// is the scene's: objects are created, systems called and screens drawn in it.
void buildDefaultScene(Scene& scene, const SceneContext& context) {
    GameConfig& config = *context.config;
    const SceneLayout& layout = *context.layout;
    engine::Engine& engine = scene.engine();

    // Screens are composed for the camera's reference resolution.
    scene::canvas(scene).getComponent<engine::CanvasScaler>()->referenceResolution = {
        layout.camera.referenceWidth, layout.camera.referenceHeight};

    // Templates live under an inactive holder: never found by searches, copied on demand.
    GameObject& templates = scene.createObject("Templates");
    templates.setActive(false);
    config.PathPointPrefab = &buildPathPointTemplate(scene, templates, layout);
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

    // The world: the rendering camera, the ground, the path brush, the drill, the camera rig that
    // follows it, the cursor marker.
    buildMainCamera(scene, layout, layout.drill.start, cameraInstaller);
    MineableGround& section = buildGround(scene, config, layout);
    DrawCircle& brush = buildPathBrush(scene, layout);
    Drill& drill = buildDrill(scene, layout);
    buildVirtualCamera(scene, layout, layout.drill.start, drill.transform());
    GameObject& marker = buildCursorMarker(scene, layout);

    // Level flow: the finish line and the screens between and during digs.
    buildFlowScene(scene, layout, layout.ground.width);

    // Game states and their systems, in the order they are called.
    GameObject& states = scene.createObject("States");
    GameObject& loading = scene.createObject("Loading", &states);
    loading.addComponent<GameStateComponent>().id = GameStateID::Loading;
    addSystem<CameraLoadingSystem>(scene, loading, "CameraLoadingSystem");
    addGroundLoadingSystems(scene, loading, section, brush, drill);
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
    addDigSystems(scene, gameState, marker);
    // The end of a dig: finish line and depth meter.
    addDigEndSystems(scene, gameState);

    // Ore: spawned when a level starts, mined during the dig; the lifetime and the explosion.
    buildMiningSystems(scene, layout, layout.drill.explosionCenter, layout.ground.color, drill,
                       tapToPlay, gameState);
    // The end of a dig: the ore tally, the money screen and the reward animation.
    buildRewardScene(scene, config, layout, {&tapToPlay, &gameState, &templates});

    // The restart after the tally: last in the Game state, see addRestartSystem.
    addRestartSystem(scene, gameState);
    // Screens drawn over the others.
    buildTutorialScreen(scene, layout, layout);
    buildSettingsScreen(scene, layout);
}

}  // namespace drill
