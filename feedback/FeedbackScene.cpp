/*
 * Builds the feedback objects of the scene in code: the rendering camera, the rig that follows the
 * drill, four systems and the settings screen. The cameras carry the marker components that
 * CameraLoadingSystem looks for, so each marker must stay on the same object as its camera. The
 * settings screen is wired by handing its objects and buttons to SettingsUI as pointers.
 */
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
#include "feedback/SoundSystem.h"
#include "feedback/VibrationSystem.h"
#include "framework/CameraInstaller.h"
#include "framework/CameraLayout.h"
#include "framework/SceneBuilding.h"

namespace drill {

using engine::GameObject;
using engine::Rect;

// Uses the same offsets as the rig's followOffset, so both cameras begin where the rig wants to be
// and there is no glide into place at the start. The two must change together.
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
    // The installer keeps a pointer to this camera, so the camera object has to outlive the
    // installer's use of it.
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
    // With x not followed, the rig keeps the x it is given from drillStart just below.
    virtualCamera.followAxes = {false, true, true};  // scroll down with the drill, never sideways
    rig.transform().setPosition(cameraStart(layout, drillStart));
    virtualCamera.damping = view.damping;
    rig.addComponent<MainVirtualCamera>();
}

void addFeedbackSystems(engine::Scene& scene, GameObject& loadingState,
                        engine::PreferenceStore* store) {
    scene::addSystem<AnalyticsSystem>(scene, loadingState, "AnalyticsSystem");
    scene::addSystem<VibrationSystem>(scene, loadingState, "VibrationSystem");
    scene::addSystem<SoundSystem>(scene, loadingState, "SoundSystem");
    scene::addSystem<SettingsSystem>(scene, loadingState, "SettingsSystem").store = store;
}

void buildSettingsScreen(engine::Scene& scene, const FeedbackLayout& layout) {
    const FeedbackLayout::Settings& s = layout.settings;
    GameObject& root = scene.createObject("SettingsUI", &scene::canvas(scene));
    auto& rootWidget = root.addComponent<engine::Widget>();
    rootWidget.stretch = true;
    // This widget covers the whole canvas; as a raycast target it would take taps meant for the
    // screens beneath it. The same goes for the panel.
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
    // The Button added to the same object takes the taps; the image only draws.
    buttonImage.raycastTarget = false;
    auto& settingsButton = button.addComponent<engine::Button>(buttonImage.rect);
    // The button has its own rectangle, so it must copy the image's anchor and pivot or the tap
    // area would drift from the picture.
    settingsButton.anchor = buttonImage.anchor;
    settingsButton.pivot = buttonImage.pivot;

    // The panel under the button: one row per switch, a label on the left, the switch on the
    // right.
    GameObject& window = scene.createObject("Window", &panel);
    // With the default layout the window starts at y = 40 + 150 + 20 = 210 and is 2 * 210 = 420
    // high: windowHeight is the height of one row, and the 2 is the number of rows.
    auto& windowImage = window.addComponent<engine::Image>(
        Rect{s.margin, s.margin + s.buttonSize + s.margin / 2, s.windowWidth, 2 * s.windowHeight});
    windowImage.sprite = "panel";
    windowImage.color = {0.1f, 0.1f, 0.14f, 0.85f};
    auto row = [&](const char* name, const char* text, int index,
                   const std::string& sprite) -> engine::Button& {
        const float top = index * s.windowHeight;
        // By default the label is 460 - 150 - 40 = 270 wide and runs from x = 20 to 290, just
        // where the switch begins.
        auto& label = scene.createObject(std::string(name) + "Label", &window)
                          .addComponent<engine::Text>(
                              Rect{s.margin / 2, top, s.windowWidth - s.hapticSize - s.margin,
                                   s.windowHeight},
                              text);
        label.fontSize = 48.0f;
        label.alignment = engine::TextAlign::Left;
        label.anchor = {0, 0};
        GameObject& toggle = scene.createObject(name, &window);
        // Anchor and pivot sit at the right edge, so the negative x moves the switch inwards by
        // half a margin. By default the second row's switch has y = 210 + (210 - 150) / 2 = 240.
        const Rect rect{-s.margin / 2, top + (s.windowHeight - s.hapticSize) / 2, s.hapticSize,
                        s.hapticSize};
        auto& image = toggle.addComponent<engine::Image>(rect);
        image.anchor = {1, 0};
        image.pivot = {1, 0};
        image.sprite = sprite;
        image.raycastTarget = false;
        auto& button = toggle.addComponent<engine::Button>(rect);
        button.anchor = image.anchor;
        button.pivot = image.pivot;
        return button;
    };
    // The index sets the row's place from the top; a third row would also need a taller window.
    engine::Button& hapticButton = row("Haptic", "Vibration", 0, ui.hapticOn);
    engine::Button& soundButton = row("Sound", "Sound", 1, ui.soundOn);
    window.setActive(false);  // the panel starts closed

    // This is the window that was just closed, not the object named Settings, which holds the
    // button.
    ui.settings = &window;
    ui.settingsButton = &settingsButton;
    ui.hapticButton = &hapticButton;
    ui.soundButton = &soundButton;
}

}  // namespace drill
