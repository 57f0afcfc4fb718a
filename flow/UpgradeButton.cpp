#include "flow/UpgradeButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"

namespace drill {

void UpgradeButton::awake() {
    if (attached_ || !parts.button) return;
    keep(parts.button->onClick.add([this] { SendClickEvent(); }));
    attached_ = true;
}

void UpgradeButton::SendClickEvent() {
    OnClick.raise(parts.type);
}

void UpgradeButton::SetPrice(float price) {
    if (parts.priceText) parts.priceText->text = engine::formatPlain(price);
}

void UpgradeButton::SetState(bool active) {
    ShowIcon(active ? parts.enabledMoneySprite : parts.disabledMoneySprite);
    if (parts.button) parts.button->interactable = active;
}

void UpgradeButton::SetMaxLevelState() {
    if (parts.button) parts.button->interactable = false;
    ShowIcon(parts.disabledMoneySprite);
    if (parts.priceText) parts.priceText->text = "MAX";
}

void UpgradeButton::ShowIcon(const IconLook& look) {
    if (!parts.moneyIcon) return;
    parts.moneyIcon->sprite = look.sprite;
    parts.moneyIcon->color = look.color;
}

}  // namespace drill
