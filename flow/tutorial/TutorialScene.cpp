/*
 * Builds the tutorial's part of a scene in two independent calls. addTutorialSystems creates the
 * driver with its own set of nodes and the system that starts it. buildTutorialScreen creates the
 * hint: a stretched root and panel holding a text and a finger picture, placed and moved by the
 * layout's values.
 */
#include "flow/tutorial/TutorialScene.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/tutorial/FingerHint.h"
#include "flow/tutorial/TutorialControlSystem.h"
#include "flow/tutorial/TutorialLayout.h"
#include "flow/tutorial/TutorialNodesLoader.h"
#include "flow/tutorial/TutorialSystem.h"
#include "flow/tutorial/TutorialUI.h"
#include "framework/CameraLayout.h"
#include "framework/SceneBuilding.h"

namespace drill {

using engine::GameObject;
using engine::Rect;

void addTutorialSystems(engine::Scene& scene, GameObject& loadingState,
                        const std::vector<TutorialNodeAsset>& nodes,
                        engine::PreferenceStore* store) {
    auto& tutorial = scene.createObject("TutorialSystem").addComponent<TutorialSystem>();
    tutorial.nodes = makeTutorialNodes(nodes);
    tutorial.store = store;
    // TutorialControlSystem::OnInit searches the scene for a TutorialSystem and throws when it
    // finds none, so the two are added together.
    scene::addSystem<TutorialControlSystem>(scene, loadingState, "TutorialControlSystem");
}

void buildTutorialScreen(engine::Scene& scene, const TutorialLayout& layout,
                         const CameraLayout& camera) {
    const TutorialLayout::TutorialHint& h = layout.tutorialHint;
    const float width = camera.camera.referenceWidth;
    GameObject& root = scene.createObject("TutorialUI", &scene::canvas(scene));
    auto& rootWidget = root.addComponent<engine::Widget>();
    rootWidget.stretch = true;
    rootWidget.raycastTarget = false;
    // Opens with the dig only while the drawing step waits (the control system decides).
    root.addComponent<TutorialUI>().statesToOpenWith = {GameStateID::Game};

    GameObject& panel = scene.createObject("Panel", &root);
    auto& panelWidget = panel.addComponent<engine::Widget>();
    panelWidget.stretch = true;
    panelWidget.raycastTarget = false;

    // The text box is 2.5 font sizes high: size 60 gives 150, so with the top at 450 it ends at
    // 600, above the finger's default top of 700.
    auto& hint = scene.createObject("Hint", &panel)
                     .addComponent<engine::Text>(
                         Rect{0, h.textTop, width * 0.9f, h.fontSize * 2.5f}, h.text);
    hint.anchor = {0.5f, 0};
    hint.pivot = {0.5f, 0};
    hint.fontSize = h.fontSize;

    auto& finger =
        scene.createObject("Finger", &panel)
            .addComponent<engine::Image>(Rect{0, h.fingerTop, h.fingerSize, h.fingerSize});
    // Anchor and pivot are both the middle of the top edge, so x = 0 centres the picture and y
    // counts down from the top.
    finger.anchor = {0.5f, 0};
    finger.pivot = {0.5f, 0};
    finger.sprite = "finger";
    finger.raycastTarget = false;
    // FingerHint takes the widget's rect as its home position in awake, so the image and its rect
    // are made first.
    auto& motion = finger.gameObject().addComponent<FingerHint>();
    motion.travel = h.fingerTravel;
    motion.sway = h.fingerSway;
    motion.period = h.fingerPeriod;
}

}  // namespace drill
