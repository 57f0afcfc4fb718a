#pragma once
// The money screen: the money label, and the flying reward labels that head for it.

#include <cstdint>

#include "engine/core/Handle.h"
#include "framework/UIScreen.h"

namespace engine {
class Text;
class Widget;
}  // namespace engine

namespace drill {

class RewardMoney;

class MoneyUI : public UIScreen {
public:
    // Set by the scene builder.
    engine::Handle<engine::Text> moneyText;
    engine::Handle<const RewardMoney> rewardMoneyPrefab;  // an inactive template
    engine::Handle<engine::Widget> rewardMoneySpawnPoint;

    // Plain text of the amount: no grouping, whole values without a decimal point.
    void SetMoneyText(float value);
    // A copy of the reward label at the spawn point, as a child of this screen's object,
    // showing the truncated amount and heading for the middle of the money label.
    RewardMoney* LaunchRewardMoney(float moneyValue, float fadeDuration, float moveSpeed);
    void PlayCounterAnimation(std::int32_t oldMoneyValue, std::int32_t moneyValue, float textTime);
};

}  // namespace drill
