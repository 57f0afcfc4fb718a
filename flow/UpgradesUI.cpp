/*
 * Writes each upgrade kind's price, level, value and state to the widgets registered for it, and
 * turns button presses into this screen's own events. Updates go through ButtonOf or TextOf and do
 * nothing when the kind has no entry or a null one. Subscribe connects the buttons to the two
 * events, so a listener learns the pressed kind without touching a button.
 */
#include "flow/UpgradesUI.h"

#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"
#include "flow/UpgradeButton.h"

namespace drill {

// Connects the buttons that are in the map at this moment; one put in later stays unconnected.
void UpgradesUI::Subscribe() {
    for (auto& [type, button] : upgradeButtons)
        if (button) {
            keep(button->OnClick.add([this](UpgradeType t) { InvokeUpgradeButtonClick(t); }));
            keep(button->OnRefused.add([this](UpgradeType t) { OnUpgradeRefused.raise(t); }));
        }
}

void UpgradesUI::UpdateUpgradeValues(UpgradeType type, float current, float next,
                                     const char* unit) {
    // Nothing is put between the number and the unit, so a unit such as " s" brings its own space.
    if (engine::Text* t = TextOf(type))
        t->text = engine::formatPlain(current) + " \u2192 " + engine::formatPlain(next) + unit;
}

void UpgradesUI::UpdateLevel(UpgradeType type, int owned, int count) {
    if (UpgradeButton* b = ButtonOf(type)) b->SetLevel(owned, count);
}

void UpgradesUI::PlayPurchase(UpgradeType type) {
    if (UpgradeButton* b = ButtonOf(type)) b->Pop();
}

void UpgradesUI::ShowMissing(UpgradeType type, int missing) {
    if (UpgradeButton* b = ButtonOf(type)) b->Refuse(missing);
}

void UpgradesUI::InvokeUpgradeButtonClick(UpgradeType type) {
    OnUpgradeButtonClick.raise(type);
}

void UpgradesUI::UpdatePrice(UpgradeType type, float price) {
    if (UpgradeButton* b = ButtonOf(type)) b->SetPrice(price);
}

void UpgradesUI::UpdateUpgradeTextValue(UpgradeType type, float value) {
    if (engine::Text* t = TextOf(type)) t->text = engine::formatPlain(value);
}

// Replaces the whole label, as the two value updates do, so the last call decides what is shown.
void UpgradesUI::SetUpgradeTextMaxState(UpgradeType type) {
    if (engine::Text* t = TextOf(type)) t->text = "MAX";
}

void UpgradesUI::UpdateButtonState(UpgradeType type, bool enoughMoney) {
    if (UpgradeButton* b = ButtonOf(type)) b->SetState(enoughMoney);
}

void UpgradesUI::SetButtonToMaxLevelState(UpgradeType type) {
    if (UpgradeButton* b = ButtonOf(type)) b->SetMaxLevelState();
}

UpgradeButton* UpgradesUI::ButtonOf(UpgradeType type) const {
    auto it = upgradeButtons.find(type);
    return it == upgradeButtons.end() ? nullptr : it->second;
}

engine::Text* UpgradesUI::TextOf(UpgradeType type) const {
    auto it = upgradeTexts.find(type);
    return it == upgradeTexts.end() ? nullptr : it->second;
}

}  // namespace drill
