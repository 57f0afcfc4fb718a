/*
 * Runs the tally's rows, total and buttons. Subscribe checks the rows and records the last row's
 * place, LaunchPanel slides rows in from there, and HidePanels resets it all for the next tally.
 */
#include "mining/OreCostUI.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mining/CounterTweenUtils.h"
#include "mining/OreCostPanel.h"

namespace drill {

void OreCostUI::Subscribe() {
    // A row without a widget fails here, because LaunchPanel and HidePanels use the widget without
    // testing it.
    for (OreCostPanel* panel : oreCostPanels) {
        if (!panel || !panel->Widget())
            throw std::runtime_error("OreCostUI on '" + gameObject().path() +
                                     "': every entry of oreCostPanels needs a row with a widget");
    }
    if (!oreCostPanels.empty()) lastPanelPosition = oreCostPanels.back()->Widget()->worldPosition();
    if (okButton) keep(okButton->onClick.add([this] { SendOkButtonClickEvent(); }));
    if (cross) keep(cross->onClick.add([this] { SendOkButtonClickEvent(); }));
}

void OreCostUI::SendOkButtonClickEvent() {
    if (OnOkButtonClick.hasListeners()) OnOkButtonClick.raise();
}

void OreCostUI::LaunchPanel(OreCostPanel& panel, std::int32_t oreCount, std::int32_t cost) {
    engine::Widget& row = *panel.Widget();
    // The row's present place becomes the end of its slide, so an earlier slide must be finished
    // first, as HidePanels does.
    const glm::vec2 end = row.worldPosition();
    row.setWorldPosition(lastPanelPosition);
    engine::Tweens::of(engine()).moveWidget(row, end, 0.3f);
    if (panel.OreCount()) CounterTweenUtils::DOCounter(*panel.OreCount(), 0, oreCount, 1.0f);
    if (panel.Cost()) CounterTweenUtils::DOCounter(*panel.Cost(), 0, cost, 1.0f);
}

void OreCostUI::HidePanels() {
    auto& tweens = engine::Tweens::of(engine());
    for (OreCostPanel* panel : oreCostPanels) {
        tweens.killTarget(panel->Widget(), true);
        if (panel->OreCount()) tweens.killTarget(panel->OreCount(), true);
        if (panel->Cost()) tweens.killTarget(panel->Cost(), true);
        panel->gameObject().setActive(false);
    }
    if (totalText) {
        tweens.killTarget(totalText, true);
        totalText->text = "0";
    }
    // Matches the "0" just written, so the next ShowTotal counts from there.
    shownTotal_ = 0;
    ShowNothingMined(false);
}

void OreCostUI::ShowTotal(std::int32_t total) {
    if (!totalText) return;
    // One count at a time writes the label. shownTotal_ holds the last target: after
    // ShowTotal(50), ShowTotal(80) counts from 50.
    engine::Tweens::of(engine()).killTarget(totalText);
    CounterTweenUtils::DOCounter(*totalText, shownTotal_, total, 0.6f);
    shownTotal_ = total;
}

void OreCostUI::ShowNothingMined(bool shown) {
    if (nothingMined) nothingMined->setActive(shown);
}

}  // namespace drill
