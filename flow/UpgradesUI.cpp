#include "flow/UpgradesUI.h"

#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"
#include "flow/UpgradeButton.h"

namespace drill {

void UpgradesUI::Subscribe() {
    for (auto& [type, button] : upgradeButtons)
        if (button)
            keep(button->OnClick.add([this](UpgradeType t) { InvokeUpgradeButtonClick(t); }));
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
