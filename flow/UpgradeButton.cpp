/*
 * Turns presses on one buy button into events that carry its upgrade kind, and shows price, level
 * and state as told from outside. Pop and Refuse only set timers to their start; update runs them
 * down each frame and Animate derives the card's place and colour from them, so both effects can
 * overlap.
 */
#include "flow/UpgradeButton.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"

namespace drill {

void UpgradeButton::awake() {
    // Without the guard a second awake would attach the handlers twice and raise each press twice.
    if (attached_ || !parts.button) return;
    keep(parts.button->onClick.add([this] { SendClickEvent(); }));
    keep(parts.button->onRefused.add([this] { OnRefused.raise(parts.type); }));
    attached_ = true;
}

void UpgradeButton::SetLevel(int owned, int count) {
    if (parts.levelText) parts.levelText->text = fmt::format("{}/{}", owned, count);
}

void UpgradeButton::Pop() {
    pop_ = 1.0f;
    Animate();
}

void UpgradeButton::Refuse(int missing) {
    shake_ = 1.0f;
    if (parts.missingText && missing > 0) {
        parts.missingText->text = fmt::format("need {} more", missing);
        parts.missingText->gameObject().setActive(true);
        note_ = kNoteSeconds;
    }
    Animate();
}

void UpgradeButton::update() {
    // An idle card returns here. The frame in which the last timer reaches zero still gets to
    // Animate, which puts the card back at its base.
    if (pop_ <= 0.0f && shake_ <= 0.0f && note_ <= 0.0f) return;
    const float dt = engine().clock().deltaTime();
    time_ += dt;
    // At 4 per second the bounce lasts 0.25 s; the shake, at 2.5 per second, lasts 0.4 s.
    pop_ = std::max(0.0f, pop_ - dt * 4.0f);
    shake_ = std::max(0.0f, shake_ - dt * 2.5f);
    if (note_ > 0.0f) {
        note_ -= dt;
        if (note_ <= 0.0f && parts.missingText) parts.missingText->gameObject().setActive(false);
    }
    Animate();
}

void UpgradeButton::Animate() {
    engine::Button* b = parts.button;
    if (!b) return;
    auto* look = b->gameObject().getComponent<engine::Image>();
    // The resting place and colour are taken once, before the first change. Taken again in
    // mid-effect, they would make the card drift.
    if (!saved_) {
        baseX_ = b->rect.x;
        baseY_ = b->rect.y;
        if (look) baseColor_ = look->color;
        saved_ = true;
    }
    // A bounce up for a purchase, a quick side to side for a refusal; the card's picture and
    // its labels move with the button.
    const float y = baseY_ - 30.0f * std::sin(3.14159f * pop_);
    const float x = baseX_ + 18.0f * shake_ * std::sin(time_ * 55.0f);
    b->rect.x = x;
    b->rect.y = y;
    if (look) {
        look->rect.x = x;
        look->rect.y = y;
        // Up to 45% towards white, strongest at the start; the alpha stays as it was.
        look->color =
            glm::vec4(glm::mix(glm::vec3(baseColor_), glm::vec3(1.0f), 0.45f * pop_), baseColor_.a);
    }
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
    // Presses on a maxed card now arrive as OnRefused.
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
