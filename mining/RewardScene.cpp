/*
 * Builds the ore tally screen and the money screen from the layout's numbers, and adds the systems
 * that work with them. Each screen's handles are filled in as its objects are made, so the screen
 * code finds its labels, rows and buttons through them. Parts that show only at times, such as the
 * tally rows and the line for an empty dig, are built once and left switched off.
 */
#include "mining/RewardScene.h"

#include <algorithm>
#include <string>

#include "data/config/GameConfig.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/SceneBuilding.h"
#include "mining/MinedOreCountSystem.h"
#include "mining/MiningLayout.h"
#include "mining/MoneySystem.h"
#include "mining/MoneyUI.h"
#include "mining/OreCostPanel.h"
#include "mining/OreCostUI.h"
#include "mining/RewardMoney.h"
#include "mining/RewardSystem.h"

namespace drill {

namespace {

using engine::GameObject;
using engine::Scene;

using scene::image;
using scene::rectOf;

// A label with no text yet, in an opaque colour.
engine::Text& label(Scene& scene, const std::string& name, GameObject& parent, engine::Rect r,
                    float fontSize, glm::vec3 color,
                    engine::TextAlign align = engine::TextAlign::Center) {
    return scene::label(scene, name, parent, r, "", fontSize, scene::opaque(color), align);
}

// A row: icon on the left, the piece count beside it, the price on the right.
OreCostPanel& buildRow(Scene& scene, GameObject& parent, int index, const MiningLayout::Tally& t) {
    const ScreenRect& s = t.sheet;
    const float width = s.width - 2 * t.rowInset;
    // Rows are stacked from the sheet's top: with firstRowTop 150, rowHeight 100 and rowGap 10,
    // row 2 starts 150 + 2 * 110 = 370 below it.
    const engine::Rect r{s.x + t.rowInset, s.y + t.firstRowTop + index * (t.rowHeight + t.rowGap),
                         width, t.rowHeight};
    engine::Image& back =
        image(scene, "Row" + std::to_string(index), parent, r, "bar", glm::vec4(t.rowColor, 1));
    GameObject& row = back.gameObject();
    auto& panel = row.addComponent<OreCostPanel>();
    // Centres the icon in the row's height and serves as the side margin too: a row of 100 with an
    // icon of 60 gives a pad of 20, and the count's text starts at 2 * 20 + 60 = 100.
    const float pad = (t.rowHeight - t.iconSize) / 2;
    panel.icon = &image(scene, "Icon", row, {pad, pad, t.iconSize, t.iconSize}, "", glm::vec4(1));
    const float textLeft = pad * 2 + t.iconSize;
    panel.oreCount = &label(scene, "OreCount", row, {textLeft, 0, width * 0.3f, t.rowHeight},
                            t.fontSize, t.textColor, engine::TextAlign::Left);
    // The price, with a coin after it.
    const float coin = t.iconSize * 0.6f;
    // The price's box ends one pad before the coin. In a row 600 wide with pad 20 and coin 36, it
    // runs from 300 to 524, and the coin from 544 to 580.
    panel.cost =
        &label(scene, "Cost", row, {width * 0.5f, 0, width * 0.5f - 2 * pad - coin, t.rowHeight},
               t.fontSize, t.textColor, engine::TextAlign::Right);
    image(scene, "Coin", row, {width - pad - coin, (t.rowHeight - coin) / 2, coin, coin}, "money",
          glm::vec4(1));
    // Rows start switched off, the state HidePanels also leaves them in.
    row.setActive(false);
    return panel;
}

void buildOreCostUI(Scene& scene, const GameConfig& config, const MiningLayout::Tally& t,
                    GameObject& gameState) {
    GameObject& object = scene.createObject("OreCostUI", &scene::canvas(scene));
    auto& ui = object.addComponent<OreCostUI>();
    // The content covers the screen and takes the taps meant for what lies behind it.
    GameObject& content = scene.createObject("Panel", &object);
    auto& dim = content.addComponent<engine::Image>();
    dim.stretch = true;
    dim.color = glm::vec4(0, 0, 0, 0.45f);

    image(scene, "Sheet", content, rectOf(t.sheet), "panel", glm::vec4(t.sheetColor, 1));
    label(scene, "Title", content, {t.sheet.x, t.sheet.y + 30, t.sheet.width, 100}, t.titleFontSize,
          t.textColor)
        .text = "Ore";
    // At least one row is built even when the config lists no mineables, so OreCostUI has a last
    // row to take the slide's starting place from.
    const int rows = static_cast<int>(std::max<std::size_t>(1, config.mineables.size()));
    // Added from top to bottom, so the last entry, where the slides start, is the lowest row.
    for (int i = 0; i < rows; ++i) ui.oreCostPanels.push_back(&buildRow(scene, content, i, t));

    // The total, just above OK: what the rows add up to, with the coin.
    const float inset = t.rowInset;
    const float totalHeight = t.rowHeight * 0.6f;
    // The layout gives OK's place relative to the sheet. With ok.y 900 and a total 60 high, the
    // total starts at 836 and ends 4 above the button.
    const engine::Rect total{t.sheet.x + inset, t.sheet.y + t.ok.y - totalHeight - 4,
                             t.sheet.width - 2 * inset, totalHeight};
    // The row colour scaled by 1.35 sets the total apart from the rows; alpha stays 1, outside the
    // product.
    engine::Image& totalBack =
        image(scene, "Total", content, total, "bar", glm::vec4(t.rowColor * 1.35f, 1));
    GameObject& totalRow = totalBack.gameObject();
    const float coin = totalHeight * 0.75f;
    const float pad = (totalHeight - coin) / 2;
    label(scene, "Label", totalRow, {pad * 3, 0, total.width * 0.4f, totalHeight}, t.fontSize,
          t.textColor, engine::TextAlign::Left)
        .text = "TOTAL";
    // Leaves room for the coin: with a width of 600 and a height of 60, coin is 45 and pad 7.5, so
    // the amount ends at 532.5 and the coin starts at 540.
    ui.totalText = &label(scene, "Amount", totalRow,
                          {total.width * 0.4f, 0, total.width * 0.6f - 3 * pad - coin, totalHeight},
                          t.fontSize, t.textColor, engine::TextAlign::Right);
    // Agrees with the 0 that OreCostUI takes as its first shown total.
    ui.totalText->text = "0";
    image(scene, "Coin", totalRow, {total.width - pad * 2 - coin, pad, coin, coin}, "money",
          glm::vec4(1));
    // Lies over the area of the first rows, which it can share because it is meant for a tally
    // without rows.
    engine::Text& nothing = label(
        scene, "NothingMined", content,
        {t.sheet.x, t.sheet.y + t.firstRowTop + t.rowHeight * 0.5f, t.sheet.width, t.rowHeight},
        t.fontSize * 0.8f, t.textColor);
    nothing.text = "Nothing mined this time.\nDraw the route through the ore!";
    nothing.gameObject().setActive(false);
    ui.nothingMined = &nothing.gameObject();

    // The button hangs from the full-screen content, not from the sheet, so the sheet's corner is
    // added to its place. The cross below is placed the same way.
    const engine::Rect ok{t.sheet.x + t.ok.x, t.sheet.y + t.ok.y, t.ok.width, t.ok.height};
    GameObject& okObject = scene.createObject("OK", &content);
    // Button and picture get the same rectangle, so the area that reacts is the one that is drawn.
    ui.okButton = &okObject.addComponent<engine::Button>(ok);
    auto& okLook = okObject.addComponent<engine::Image>(ok);
    okLook.sprite = "button";
    okLook.color = glm::vec4(t.okColor, 1);
    label(scene, "Label", okObject, {0, 0, ok.width, ok.height}, t.fontSize, t.textColor).text =
        "OK";
    const engine::Rect close{t.sheet.x + t.cross.x, t.sheet.y + t.cross.y, t.cross.width,
                             t.cross.height};
    GameObject& closeObject = scene.createObject("Close", &content);
    ui.cross = &closeObject.addComponent<engine::Button>(close);
    closeObject.addComponent<engine::Image>(close).sprite = "cross";

    scene::addSystem<MinedOreCountSystem>(scene, gameState, "MinedOreCountSystem");
}

// Builds the template under the inactive holder, so it does not show itself; MoneyUI copies it and
// switches the copy on.
RewardMoney& buildRewardLabel(Scene& scene, GameObject& templates, const MiningLayout::Money& m) {
    GameObject& object = scene.createObject("RewardMoney", &templates);
    // A flying label must not catch taps meant for what it passes over; the canvas group below is
    // set the same way.
    object.addComponent<engine::Widget>(rectOf(m.rewardLabel)).raycastTarget = false;
    object.getComponent<engine::Widget>()->pivot = {0.5f, 0.5f};
    auto& reward = object.addComponent<RewardMoney>();
    // RewardMoney fades this group rather than the text, so whatever the label holds fades
    // together.
    reward.canvasGroup = &object.addComponent<engine::CanvasGroup>();
    reward.canvasGroup->blocksRaycasts = false;
    reward.moneyText =
        &label(scene, "Text", object, {0, 0, m.rewardLabel.width, m.rewardLabel.height},
               m.rewardFontSize, m.rewardColor);
    reward.moneyText->stretch = true;
    return reward;
}

void buildMoneyUI(Scene& scene, const MiningLayout::Money& m, GameObject& templates,
                  GameObject& tapToPlay) {
    GameObject& object = scene.createObject("MoneyUI", &scene::canvas(scene));
    auto& ui = object.addComponent<MoneyUI>();
    // Opens the screen in the state in which RewardSystem pays out, so the labels and the counter
    // can be seen.
    ui.statesToOpenWith = {GameStateID::TapToPlay};
    ui.shouldOpenWithState = true;
    GameObject& content = scene.createObject("Panel", &object);
    auto& holder = content.addComponent<engine::Widget>();
    holder.stretch = true;
    holder.raycastTarget = false;
    image(scene, "Icon", content, rectOf(m.icon), "money", glm::vec4(1));
    ui.moneyText = &label(scene, "Money", content, rectOf(m.label), m.fontSize, m.textColor,
                          engine::TextAlign::Left);
    // The point labels fly from; it shows nothing.
    auto& spawn = scene.createObject("RewardSpawnPoint", &content).addComponent<engine::Widget>();
    // Only the position matters, as the place where launched labels start, so the size is zero.
    spawn.rect = {m.rewardSpawnX, m.rewardSpawnY, 0, 0};
    spawn.raycastTarget = false;
    ui.rewardMoneySpawnPoint = &spawn;
    ui.rewardMoneyPrefab = &buildRewardLabel(scene, templates, m);

    // Both systems work on the screen built above: RewardSystem credits the wallet when its state
    // is entered, and MoneySystem rewrites the label whenever the wallet changes.
    scene::addSystem<MoneySystem>(scene, tapToPlay, "MoneySystem");
    scene::addSystem<RewardSystem>(scene, tapToPlay, "RewardSystem");
}

}  // namespace

// The three state objects are dereferenced here and default to null, so the caller must set them
// all first.
void buildRewardScene(Scene& scene, const GameConfig& config, const MiningLayout& layout,
                      const RewardSceneStates& states) {
    buildOreCostUI(scene, config, layout.tally, *states.game);
    buildMoneyUI(scene, layout.money, *states.templates, *states.tapToPlay);
}

}  // namespace drill
