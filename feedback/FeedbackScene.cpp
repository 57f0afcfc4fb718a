#include "feedback/FeedbackScene.h"

#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "feedback/AnalyticsSystem.h"
#include "feedback/FeedbackLayout.h"
#include "feedback/MainCamera.h"
#include "feedback/MainVirtualCamera.h"
#include "feedback/SettingsSystem.h"
#include "feedback/SettingsUI.h"
#include "feedback/VibrationSystem.h"
#include "framework/CameraInstaller.h"
#include "framework/CameraLayout.h"
#include "framework/SceneBuilding.h"

namespace drill {

using engine::GameObject;
using engine::Rect;

glm::vec3 cameraStart(const CameraLayout& layout, glm::vec3 drillStart) {
    return drillStart + glm::vec3(0, -layout.camera.belowDrill, -layout.camera.distance);
}

void buildMainCamera(engine::Scene& scene, const CameraLayout& layout, glm::vec3 drillStart,
                     CameraInstaller& installer) {
    const auto& view = layout.camera;
    GameObject& cameraObject = scene.createObject("Main Camera");
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.setFieldOfView(view.fieldOfView);
    camera.setBackground(glm::vec4(view.background, 1.0f));
    cameraObject.addComponent<MainCamera>();
    cameraObject.addComponent<engine::CameraBrain>();
    cameraObject.transform().setPosition(cameraStart(layout, drillStart));
    installer.scaleFOV = true;
    installer.cameras = {&camera};
    installer.targetResolution = {view.referenceWidth, view.referenceHeight};
}

void buildVirtualCamera(engine::Scene& scene, const CameraLayout& layout, glm::vec3 drillStart,
                        engine::Transform& drill) {
    const auto& view = layout.camera;
    GameObject& rig = scene.createObject("Virtual Camera");
    auto& virtualCamera = rig.addComponent<engine::VirtualCamera>();
    virtualCamera.follow = &drill;
    virtualCamera.followOffset = {0, -view.belowDrill, -view.distance};
    virtualCamera.followAxes = {false, true, true};  // scroll down with the drill, never sideways
    rig.transform().setPosition(cameraStart(layout, drillStart));
    virtualCamera.damping = view.damping;
    rig.addComponent<MainVirtualCamera>();
}

void addFeedbackSystems(engine::Scene& scene, GameObject& loadingState) {
    scene::addSystem<AnalyticsSystem>(scene, loadingState, "AnalyticsSystem");
    scene::addSystem<VibrationSystem>(scene, loadingState, "VibrationSystem");
    scene::addSystem<SettingsSystem>(scene, loadingState, "SettingsSystem");
}

void buildSettingsScreen(engine::Scene& scene, const FeedbackLayout& layout) {
    const FeedbackLayout::Settings& s = layout.settings;
    GameObject& root = scene.createObject("SettingsUI", &scene::canvas(scene));
    auto& rootWidget = root.addComponent<engine::Widget>();
    rootWidget.stretch = true;
    rootWidget.raycastTarget = false;
    auto& ui = root.addComponent<SettingsUI>();
    ui.shouldOpenWithState = true;
    ui.statesToOpenWith = {GameStateID::TapToPlay};

    GameObject& panel = scene.createObject("Panel", &root);
    auto& panelWidget = panel.addComponent<engine::Widget>();
    panelWidget.stretch = true;
    panelWidget.raycastTarget = false;

    // Top-left corner (the money counter holds the right): the button, and the window under it.
    GameObject& button = scene.createObject("Settings", &panel);
    auto& buttonImage =
        button.addComponent<engine::Image>(Rect{s.margin, s.margin, s.buttonSize, s.buttonSize});
    buttonImage.sprite = "settings";
    buttonImage.raycastTarget = false;
    auto& settingsButton = button.addComponent<engine::Button>(buttonImage.rect);
    settingsButton.anchor = buttonImage.anchor;
    settingsButton.pivot = buttonImage.pivot;

    GameObject& window = scene.createObject("Window", &panel);
    auto& windowImage = window.addComponent<engine::Image>(
        Rect{s.margin, s.margin + s.buttonSize + s.margin / 2, s.windowWidth, s.windowHeight});
    windowImage.sprite = "panel";
    windowImage.color = {0.1f, 0.1f, 0.14f, 0.85f};

    auto& label =
        scene.createObject("Label", &window)
            .addComponent<engine::Text>(
                Rect{s.margin / 2, 0, s.windowWidth - s.hapticSize - s.margin, s.windowHeight},
                "Vibration");
    label.fontSize = 48.0f;
    label.alignment = engine::TextAlign::Left;
    label.anchor = {0, 0};

    GameObject& haptic = scene.createObject("Haptic", &window);
    const Rect hapticRect{-s.margin / 2, 0, s.hapticSize, s.hapticSize};
    auto& hapticImage = haptic.addComponent<engine::Image>(hapticRect);
    hapticImage.anchor = {1, 0.5f};
    hapticImage.pivot = {1, 0.5f};
    hapticImage.sprite = ui.hapticOn;
    hapticImage.raycastTarget = false;
    auto& hapticButton = haptic.addComponent<engine::Button>(hapticRect);
    hapticButton.anchor = hapticImage.anchor;
    hapticButton.pivot = hapticImage.pivot;
    window.setActive(false);  // the panel starts closed

    ui.settings = &window;
    ui.settingsButton = &settingsButton;
    ui.hapticButton = &hapticButton;
}

}  // namespace drill
