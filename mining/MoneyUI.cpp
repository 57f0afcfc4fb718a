/*
 * Writes the wallet's amount to the money label, starts its counting animation and launches flying
 * reward labels as copies of a template. The label handle is tested before each use, so a screen
 * built without it does nothing.
 */
#include "mining/MoneyUI.h"

#include "data/records/Wallet.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mining/CounterTweenUtils.h"
#include "mining/RewardMoney.h"

namespace drill {

void MoneyUI::SetMoneyText(float value) {
    if (moneyText) moneyText->text = engine::formatPlain(value);
}

RewardMoney* MoneyUI::LaunchRewardMoney(float moneyValue, float fadeDuration, float moveSpeed) {
    // Without a template there is nothing to copy, and without the money label no target to fly
    // to, so the caller gets null.
    if (!rewardMoneyPrefab || !moneyText) return nullptr;
    engine::GameObject& copy = scene().instantiate(rewardMoneyPrefab->gameObject(), &gameObject());
    copy.setActive(true);
    auto* label = copy.getComponent<RewardMoney>();
    if (auto* widget = copy.getComponent<engine::Widget>(); widget && rewardMoneySpawnPoint)
        widget->setWorldPosition(rewardMoneySpawnPoint->worldPosition());
    // The target is the label's centre at launch, a fixed point.
    label->Init(Wallet::truncate(moneyValue), fadeDuration, moneyText->worldRect().center(),
                moveSpeed);
    return label;
}

void MoneyUI::PlayCounterAnimation(std::int32_t oldMoneyValue, std::int32_t moneyValue,
                                   float textTime) {
    if (moneyText) CounterTweenUtils::DOCounter(*moneyText, oldMoneyValue, moneyValue, textTime);
}

}  // namespace drill
