/*
 * Starts a fade and a move side by side on a launched label, and a routine that destroys its
 * object after a set time, whether or not the move has ended.
 */
#include "mining/RewardMoney.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace drill {

void RewardMoney::Init(std::int32_t moneyValue, float fadeDuration, glm::vec2 targetPosition,
                       float moveSpeed) {
    auto& tweens = engine::Tweens::of(engine());
    if (moneyText) moneyText->text = std::to_string(moneyValue);
    if (canvasGroup) tweens.fade(*canvasGroup, 0.0f, fadeDuration);
    if (auto* widget = gameObject().getComponent<engine::Widget>())
        tweens.moveWidget(*widget, targetPosition, moveSpeed);
    startRoutine(Co_Destruction(fadeDuration + 0.5f));
}

engine::Routine RewardMoney::Co_Destruction(float time) {
    co_await engine::waitSeconds(time);
    // The move can outlast the label: with a 3 s fade and 5 s of travel, the object goes after 3.5
    // s, so its move is stopped first.
    if (auto* widget = gameObject().getComponent<engine::Widget>())
        engine::Tweens::of(engine()).killTarget(widget);
    scene().destroy(gameObject());
}

void RewardMoney::remapReferences(const engine::CloneMap& map) {
    // Points a copy at its own parts, so Init does not change the template's.
    canvasGroup = map.mapAs(canvasGroup);
    moneyText = map.mapAs(moneyText);
}

}  // namespace drill
