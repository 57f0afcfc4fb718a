/*
 * Builds the level flow's objects from the layout's numbers: the finish line in the world with its
 * banner, the screens under the canvas, and the systems that are added to a game state. Each
 * screen builder gets a screen component and its panel from screenObject, hangs widgets under the
 * panel and hands the screen pointers to those it works with later. Child rects are relative to
 * their parent, so the contents follow the panel sizes set in the layout. The systems are added by
 * separate functions, because their order within a state matters.
 */
#include "flow/FlowScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/config/UpgradeKinds.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WorldSpaceWidget.h"
#include "flow/DepthSystem.h"
#include "flow/DepthUI.h"
#include "flow/Finish.h"
#include "flow/FinishSystem.h"
#include "flow/FinishUI.h"
#include "flow/FlowLayout.h"
#include "flow/GameRestartSystem.h"
#include "flow/TapToPlaySystem.h"
#include "flow/TapToPlayUI.h"
#include "flow/UpgradeButton.h"
#include "flow/UpgradesSystem.h"
#include "flow/UpgradesUI.h"
#include "framework/SceneBuilding.h"

namespace drill {

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Scene;

using scene::button;
using scene::image;
using scene::label;
using scene::opaque;
using scene::rectOf;
using scene::screenObject;

void buildFinishLine(Scene& scene, const FlowLayout& layout, float groundWidth) {
    const auto& f = layout.flow;
    GameObject& o = scene.createObject("Finish");
    o.transform().setPosition({0, f.finishLineY, 0});
    const glm::vec3 size(groundWidth, f.finishLineThickness, 2.0f);
    // The trigger has the band's full width and thickness, centred on finishLineY. A thickness of
    // 0.6 at -58 reaches from -58.3 to -57.7.
    o.addComponent<engine::BoxCollider>(size).setTrigger(true);
    o.addComponent<Finish>();
    // A chequered band across the ground, with a banner above it.
    const int columns = std::max(2, static_cast<int>(std::round(size.x / size.y)));
    const float cell = size.x / static_cast<float>(columns);
    const float rowHeight = size.y / 2.0f;
    std::vector<glm::vec3> vertices;
    std::vector<std::int32_t> triangles;
    std::vector<engine::Color32> colors;
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < columns; ++c) {
            const float x = -size.x / 2 + c * cell;
            // Row 0 is the upper one: at a thickness of 0.6 it spans 0 to 0.3 and row 1 spans -0.3
            // to 0, both around the object's origin.
            const float y = size.y / 2 - (row + 1) * rowHeight;
            // Index of the cell's first corner, taken before its four corners are appended; the
            // triangles below count from it.
            const auto first = static_cast<std::int32_t>(vertices.size());
            vertices.insert(
                vertices.end(),
                {{x, y, 0}, {x + cell, y, 0}, {x + cell, y + rowHeight, 0}, {x, y + rowHeight, 0}});
            triangles.insert(triangles.end(),
                             {first, first + 1, first + 2, first, first + 2, first + 3});
            // Neighbours differ in row + c by one, so dark and light alternate both ways. Cells
            // share no vertices: a shared corner could hold only one colour, and the cells would
            // blend into each other.
            const std::uint8_t v = (row + c) % 2 ? 30 : 245;
            colors.insert(colors.end(), 4, engine::Color32{v, v, v, 255});
        }
    auto band = std::make_shared<engine::Mesh>("Finish Line");
    band->setVertices(std::move(vertices));
    band->setTriangles(std::move(triangles));
    band->setColors(std::move(colors));
    // The mesh hangs under the trigger object and so follows its position; the white material
    // leaves the vertex colours as they are.
    scene::meshObject(scene, "Line", &o, band, scene::flat("Finish Line", glm::vec4(1.0f)))
        .transform()
        .setLocalPosition({0, 0, -0.1f});
    // The banner is a canvas object, not a child of the line, so its height is worked out again
    // from finishLineY: -58 + 0.6 * 2.5 = -56.5. It is made before the screens and therefore lies
    // beneath them.
    GameObject& banner = scene.createObject("FinishBanner", &scene::canvas(scene));
    banner.transform().setPosition({0, f.finishLineY + size.y * 2.5f, 0});
    auto& title = banner.addComponent<engine::Text>(engine::Rect{0, 0, 700, 140}, "FINISH");
    title.fontSize = 96.0f;
    title.color = opaque(f.textColor);
    title.pivot = {0.5f, 0.5f};
    banner.addComponent<engine::WorldSpaceWidget>();
}

void buildTapToPlayUI(Scene& scene, const FlowLayout& layout) {
    // An out parameter: screenObject has to set it, as the panel is used right after the call.
    GameObject* panel = nullptr;
    auto& screen = screenObject<TapToPlayUI>(scene, "TapToPlayUI", panel);
    auto& whole = panel->addComponent<engine::Widget>();
    whole.stretch = true;
    // The panel only spans the screen; the press is left to the tap area below it.
    whole.raycastTarget = false;
    GameObject& tap = scene.createObject("Tap", panel);
    auto& area = tap.addComponent<engine::Button>();
    area.stretch = true;
    image(tap, {}, "", glm::vec4(0.0f)).stretch = true;  // invisible: the whole screen is the tap
    screen.tapArea = &area;
    label(scene, "Label", *panel, rectOf(layout.flow.tapLabel), "TAP TO PLAY", 72.0f,
          opaque(layout.flow.textColor));
}

void buildUpgradesUI(Scene& scene, const FlowLayout& layout) {
    const auto& f = layout.flow;
    GameObject* panel = nullptr;
    auto& screen = screenObject<UpgradesUI>(scene, "UpgradesUI", panel);
    image(*panel, rectOf(f.upgradesPanel), "panel", glm::vec4(f.panelColor, 0.92f), true);

    const float gap = f.upgradeButtonGap;
    const float count = static_cast<float>(kUpgradeCount);
    // The gaps at both ends and between the cards come off first, and the rest is shared equally.
    // A panel 1000 wide with three cards and a gap of 30 leaves (1000 - 120) / 3 = 293.3 for each.
    // readFlowLayout has checked that w and h come out above zero.
    const float w = (f.upgradesPanel.width - (count + 1) * gap) / count;
    const float h = f.upgradesPanel.height - 2 * gap;
    const glm::vec4 text = opaque(f.textColor);
    for (std::size_t i = 0; i < kUpgradeCount; ++i) {
        const UpgradeKind& k = kUpgradeKinds[i];
        const std::string name(k.name);
        // Each card starts one card and one gap after the last: with w = 293.3 and gap = 30 the
        // second one starts at 30 + 323.3 = 353.3.
        engine::Button& b =
            button(scene, name.c_str(), *panel,
                   {gap + static_cast<float>(i) * (w + gap), gap, w, h}, opaque(f.buttonColor));
        GameObject& o = b.gameObject();
        label(scene, "Title", o, {0, h * 0.04f, w, h * 0.14f}, std::string(k.title), 40.0f, text);
        GameObject& icon = scene.createObject("Icon", &o);
        // Both sides come from w, which keeps the icon square whatever the card's height. The
        // value's text therefore starts at a height made of both h and w, just below the icon's
        // lower edge at 0.2h + 0.4w.
        image(icon, {w * 0.3f, h * 0.2f, w * 0.4f, w * 0.4f}, std::string(k.icon), glm::vec4(1.0f));
        engine::Text& value =
            label(scene, "Value", o, {0, h * 0.2f + w * 0.42f, w, h * 0.14f}, "", 36.0f, text);
        // The level owned beside the icon (the title above runs the card's width), and under
        // the icon, for a moment after a refused press, the money missing.
        engine::Text& level = label(scene, "Level", o, {w * 0.7f, h * 0.2f, w * 0.27f, h * 0.1f},
                                    "", 32.0f, glm::vec4(f.textColor, 0.85f));
        level.alignment = engine::TextAlign::Right;
        engine::Text& missing = label(scene, "Missing", o, {0, h * 0.6f, w, h * 0.12f}, "", 34.0f,
                                      glm::vec4(1.0f, 0.45f, 0.35f, 1.0f));
        // Hidden until UpgradeButton::Refuse has an amount to show; UpgradeButton::update hides it
        // again.
        missing.gameObject().setActive(false);
        GameObject& money = scene.createObject("MoneyIcon", &o);
        engine::Image& moneyIcon =
            image(money, {w * 0.1f, h * 0.8f, h * 0.14f, h * 0.14f}, "money", glm::vec4(1.0f));
        // The price takes what the money icon leaves of the row: the icon starts at 0.1w and is
        // 0.14h wide, and the text runs from there to 0.9w.
        engine::Text& price = label(
            scene, "Price", o, {w * 0.1f + h * 0.14f, h * 0.78f, w * 0.8f - h * 0.14f, h * 0.18f},
            "", 48.0f, text);

        // UpgradeButton::awake attaches its press handlers only if parts.button is set by then, so
        // the parts are filled in right here.
        auto& upgrade = o.addComponent<UpgradeButton>();
        upgrade.parts.type = k.type;
        upgrade.parts.button = &b;
        upgrade.parts.enabledMoneySprite = {"money", glm::vec4(1.0f)};
        // The same sprite as the enabled look; only the tint tells the two states apart.
        upgrade.parts.disabledMoneySprite = {"money", opaque(f.disabledMoneyColor)};
        upgrade.parts.moneyIcon = &moneyIcon;
        upgrade.parts.priceText = &price;
        upgrade.parts.levelText = &level;
        upgrade.parts.missingText = &missing;
        // Keyed by the kind, not by the place in the row, so the order of kUpgradeKinds can change
        // the layout without mixing up prices and buttons.
        screen.upgradeButtons[k.type] = &upgrade;
        screen.upgradeTexts[k.type] = &value;
    }
    // The finger of the tutorial's upgrade step points at the first button.
    GameObject& finger = scene.createObject("TutorialFinger", panel);
    image(finger, {gap + w * 0.55f, h * 0.55f, 160, 160}, "finger", glm::vec4(1.0f));
    // UpgradesSystem::OnStateEnter shows it while the tutorial is not completed, and the first
    // purchase hides it.
    finger.setActive(false);
    screen.tutorialFinger = &finger;
}

void buildFinishUI(Scene& scene, const FlowLayout& layout) {
    const auto& f = layout.flow;
    GameObject* panel = nullptr;
    auto& screen = screenObject<FinishUI>(scene, "FinishUI", panel);
    const Rect r = rectOf(f.finishPanel);
    image(*panel, r, "panel", glm::vec4(f.panelColor, 0.95f), true);
    label(scene, "Title", *panel, {0, r.height * 0.12f, r.width, r.height * 0.25f}, "FINISH!",
          96.0f, opaque(f.textColor));
    engine::Button& next = button(
        scene, "Next", *panel, {r.width * 0.2f, r.height * 0.6f, r.width * 0.6f, r.height * 0.26f},
        opaque(f.buttonColor));
    // The label's rect starts at the button's own corner and repeats its size, so the two must
    // change together. In a panel of 800 by 560 both are 480 by 145.6.
    label(scene, "Label", next.gameObject(), {0, 0, r.width * 0.6f, r.height * 0.26f}, "NEXT",
          64.0f, opaque(f.textColor));
    screen.nextButton = &next;
}

void buildDepthUI(Scene& scene, const FlowLayout& layout) {
    const auto& f = layout.flow;
    GameObject* panel = nullptr;
    auto& screen = screenObject<DepthUI>(scene, "DepthUI", panel);
    auto& whole = panel->addComponent<engine::Widget>();
    whole.stretch = true;
    // The meter is only looked at during a dig, so its full-screen panel must not take presses.
    whole.raycastTarget = false;
    // The screen opens with the Game state by itself; no system here has to open it.
    screen.shouldOpenWithState = true;
    screen.statesToOpenWith = {GameStateID::Game};

    const Rect r = rectOf(f.depthBar);
    GameObject& bar = scene.createObject("Bar", panel);
    image(bar, r, "bar", glm::vec4(0.0f, 0.0f, 0.0f, 0.45f));
    GameObject& fill = scene.createObject("Fill", &bar);
    engine::Image& fillImage = image(fill, {}, "bar", opaque(f.buttonColor));
    // Stretching makes the empty rect above cover the whole bar; the fill amount then decides how
    // much of it is drawn, from the top.
    fillImage.stretch = true;
    fillImage.fillDirection = engine::FillDirection::TopToBottom;
    fillImage.setFillAmount(0.0f);
    // The icon is centred on the bar's top at zero depth and on its bottom at full depth.
    const float icon = r.width * 1.6f;
    GameObject& iconObject = scene.createObject("DrillIcon", &bar);
    // Shifting by half the icon's height puts its centre on the bar's upper edge. A bar 56 wide
    // gives an icon of 89.6 at x = -16.8 and y = -44.8, so it sticks out equally on both sides.
    engine::Image& iconImage =
        image(iconObject, {(r.width - icon) / 2, -icon / 2, icon, icon}, "drill", glm::vec4(1.0f));
    GameObject& end = scene.createObject("DrillIconEnd", &bar);
    // A widget without a picture that marks where the icon stands at full depth: on a bar 900 high
    // at y = 855.2, with the same x and size as the icon, so that the way between them is straight
    // down.
    auto& endPoint = end.addComponent<engine::Widget>(
        Rect{(r.width - icon) / 2, r.height - icon / 2, icon, icon});
    endPoint.raycastTarget = false;
    engine::Text& text =
        label(scene, "Depth", *panel, rectOf(f.depthText), "0", 64.0f, opaque(f.textColor));
    text.alignment = engine::TextAlign::Left;

    screen.depthText = &text;
    screen.depthBarFill = &fillImage;
    screen.depthBarDrillIcon = &iconImage;
    screen.drillIconEndPoint = &endPoint;
}

}  // namespace

void buildFlowScene(Scene& scene, const FlowLayout& layout, float groundWidth) {
    // The banner goes onto the canvas here, so this call stays ahead of the screens.
    buildFinishLine(scene, layout, groundWidth);
    // Canvas order is drawing order: later screens lie on top and take the click first.
    buildTapToPlayUI(scene, layout);
    buildUpgradesUI(scene, layout);
    buildDepthUI(scene, layout);
    buildFinishUI(scene, layout);
}

void addUpgradeAndLaunchSystems(Scene& scene, GameObject& state, const FlowLayout& layout) {
    // The upgrades come first: their state entry brings the drill's model and the prices up to
    // date before the launch system opens the screens or throws the drill.
    scene::addSystem<UpgradesSystem>(scene, state, "UpgradesSystem");
    // The list may not be empty, or TapToPlaySystem::OnInit throws.
    scene::addSystem<TapToPlaySystem>(scene, state, "TapToPlaySystem").firstDigPoints = {
        layout.flow.firstDigPoint};
}

void addDigEndSystems(Scene& scene, GameObject& state) {
    // Confetti for the finish: the band's two colours and the game's gold.
    engine::ParticleSettings s;
    s.count = 90;
    s.lifetime = 1.4f;
    s.speed = 11.0f;
    s.speedVariation = 0.6f;
    s.direction = {0, 1, 0};
    s.spreadAngle = 70.0f;
    s.gravity = 8.0f;
    s.startSize = 0.5f;
    s.endSize = 0.3f;
    s.startColor = glm::vec4(1.0f, 0.85f, 0.2f, 1.0f);
    // The alpha of zero lets each particle fade out over its lifetime instead of vanishing at
    // once.
    s.endColor = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
    // A root object made while the scene is built, and so among those GameRestartSystem records at
    // start-up. Made during a dig, it would be cleared at the next restart and leave FinishSystem
    // without its effect.
    GameObject& burst = scene.createObject("FinishCelebration");
    auto& celebration = burst.addComponent<engine::ParticleEffect>(s);
    scene::addSystem<FinishSystem>(scene, state, "FinishSystem").celebration = &celebration;
    scene::addSystem<DepthSystem>(scene, state, "DepthSystem");
}

void addRestartSystem(Scene& scene, GameObject& state) {
    // Add this after the state's other systems: root objects they make at start-up later than this
    // one's would be cleared as leftovers of the dig.
    scene::addSystem<GameRestartSystem>(scene, state, "GameRestartSystem");
}

}  // namespace drill
