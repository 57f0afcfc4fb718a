/*
 * Builds a small game with just the loading systems, starts it up and checks what they leave
 * behind. Loading publishes the cameras in the game data, resets an unfinished tutorial and moves
 * on to the tap-to-play state; the shake system goes on answering its signal after that. A test
 * sets the options of the shared scene first, then builds it, then reads the cameras, the save
 * count or the log.
 */
#include <gtest/gtest.h>

#include "data/records/GameData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/signals/SignalBus.h"
#include "feedback/CameraLoadingSystem.h"
#include "feedback/CameraShakeSystem.h"
#include "feedback/FinalLoadingSystem.h"
#include "feedback/MainCamera.h"
#include "feedback/MainVirtualCamera.h"
#include "tests/framework/FrameworkScene.h"

namespace drill::testing {
namespace {

using engine::GameObject;
using engine::Scene;

// The loading state as the game lays it out: camera lookup, shake, loading end last.
struct LoadingScene {
    engine::SignalBus* bus = nullptr;
    engine::Camera* camera = nullptr;
    engine::VirtualCamera* vcam = nullptr;
    int saves = 0;
    engine::Subscription savesListener;
    // This flag and settings are read while the scene is being made, so set them before build().
    // Without cameras, camera and vcam stay null and gain() must not be called.
    bool withCameras = true;
    std::function<void(FrameworkScene&)> settings;

    // Declared last and so destroyed first, while the members that its scene function writes to
    // still exist.
    std::unique_ptr<FrameworkScene> game;

    void build() {
        game = std::make_unique<FrameworkScene>([this](FrameworkScene& g, Scene& s) {
            bus = &g.t.engine.addService<engine::SignalBus>();
            g.states->firstGameState = GameStateID::Loading;
            GameObject& loading = FrameworkScene::state(s, GameStateID::Loading);
            FrameworkScene::add<CameraLoadingSystem>(s, loading, "Cameras");
            FrameworkScene::add<CameraShakeSystem>(s, loading, "Shake");
            FrameworkScene::add<FinalLoadingSystem>(s, loading, "End");
            FrameworkScene::state(s, GameStateID::TapToPlay);
            if (withCameras) {
                GameObject& main = s.createObject("Main Camera");
                main.addComponent<MainCamera>();
                camera = &main.addComponent<engine::Camera>();
                GameObject& virt = s.createObject("Virtual Camera");
                virt.addComponent<MainVirtualCamera>();
                vcam = &virt.addComponent<engine::VirtualCamera>();
            }
            // Subscribed before start-up has finished, so saves made during loading are counted
            // too.
            savesListener = g.bootstrap->SaveEvent.add([this] { ++saves; });
            // Runs at the end of the scene function, so a test can override the config and the
            // player record set up before it.
            if (settings) settings(g);
        });
        game->startUp();
    }
    GameData& data() { return *game->bootstrap->GameData(); }
    float gain() { return vcam->noise().amplitudeGain; }
};

TEST(CameraLoading, PublishesTheCamerasAndLoadingEndsInTapToPlay) {
    LoadingScene scene;
    scene.build();
    EXPECT_EQ(scene.data().mainCamera, scene.camera);
    EXPECT_EQ(scene.data().mainVirtualCamera, scene.vcam);
    EXPECT_EQ(scene.game->bootstrap->GetCurrentGamestateID(), GameStateID::TapToPlay);
}

// Both cameras are missing and the message names the first one looked up. The failure goes to the
// log, and build() still returns.
TEST(CameraLoading, AMissingCameraStopsStartUpWithAMessageNamingIt) {
    LoadingScene scene;
    scene.withCameras = false;
    scene.build();
    EXPECT_TRUE(scene.game->logContains("CameraLoadingSystem: the scene has no active MainCamera"));
}

TEST(CameraShake, AShakeKicksAtOnceDiesAwayAndAShakeDuringItStartsAfresh) {
    LoadingScene scene;
    scene.settings = [](FrameworkScene& g) {
        g.config.CameraShakeIntensity = 0.7f;
        g.config.CameraShakeTime = 0.5f;
        g.config.CameraShakeFrequency = 4.0f;
    };
    scene.build();
    // Loading has ended by now, and no shake has been asked for: the gain must rest at zero.
    scene.game->t.frames(5);
    EXPECT_EQ(scene.gain(), 0.0f);

    auto& shake = scene.bus->get<ShakeCameraSignal>();
    // No frame runs between the dispatch and the check, so the listener itself has to set the full
    // gain.
    shake.dispatch();
    EXPECT_EQ(scene.gain(), 0.7f);
    scene.game->t.frames(15);  // 0.25 s: half way, a quarter of the kick
    // The kick fades with the square of the time left: half of it left gives 0.7 * 0.25 = 0.175.
    // The tolerance leaves room for a frame more or less.
    EXPECT_NEAR(scene.gain(), 0.7f * 0.25f, 0.03f);
    shake.dispatch();
    EXPECT_EQ(scene.gain(), 0.7f);
    // These 21 frames are 0.35 s into the second shake, where about 0.7 * 0.3 * 0.3 = 0.063 is
    // left.
    scene.game->t.frames(21);  // 0.6 s after the first: the first alone would be over
    EXPECT_GT(scene.gain(), 0.0f);
    scene.game->t.frames(12);  // 0.55 s after the second
    EXPECT_EQ(scene.gain(), 0.0f);
}

TEST(CameraShake, ADestroyedShakeSystemNoLongerListens) {
    LoadingScene scene;
    scene.build();
    // Kept in a local because the scene function assigns bus whenever it runs. The count of 1
    // before the reload shows that there was a listener to lose.
    engine::SignalBus* oldBus = scene.bus;
    ASSERT_EQ(oldBus->get<ShakeCameraSignal>().listenerCount(), 1u);
    scene.game->t.engine.loadSceneNow(0);
    EXPECT_EQ(oldBus->get<ShakeCameraSignal>().listenerCount(), 0u);
}

TEST(FinalLoading, AnUnfinishedTutorialRestartsFromItsFirstStepAndIsSaved) {
    struct Case {
        bool completed;
        bool drawStepAfter;
        int saves;
    };
    // An unfinished tutorial loses both step flags and is saved once; a completed one keeps them
    // and causes no save.
    for (const Case c : {Case{false, false, 1}, Case{true, true, 0}}) {
        SCOPED_TRACE(c.completed ? "tutorial completed" : "tutorial not completed");
        LoadingScene scene;
        scene.settings = [&](FrameworkScene& g) {
            g.player.tutorialCompleted = c.completed;
            g.player.tutorialDrawStepComplete = true;
            g.player.tutorialUpgradeStepComplete = true;
        };
        scene.build();
        EXPECT_EQ(scene.game->player.tutorialDrawStepComplete, c.drawStepAfter);
        EXPECT_EQ(scene.game->player.tutorialUpgradeStepComplete, c.drawStepAfter);
        EXPECT_EQ(scene.saves, c.saves);
    }
}

}  // namespace
}  // namespace drill::testing
