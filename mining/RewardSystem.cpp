#include "mining/RewardSystem.h"

#include <cstdint>

#include <fmt/format.h>

#include "data/records/PlayerData.h"
#include "engine/core/Engine.h"
#include "engine/ui/NumberFormat.h"
#include "framework/Bootstrap.h"
#include "mining/CounterTweenUtils.h"

namespace drill {

void RewardSystem::OnStateEnter() {
    startRoutine(Co_MoneyAnimation());
}

void RewardSystem::PlayMoneyAnimation() {
    startRoutine(Co_MoneyAnimation());
}

engine::Routine RewardSystem::Co_MoneyAnimation() {
    const float fadeDuration = 3;
    const float moveSpeed = 5;  // the labels' travel time in seconds
    constexpr float kLabelInterval = 0.2f;
    std::int64_t wholeReward = 0;

    // The list stays as it is until it has been credited: a save in between keeps the rewards.
    const std::vector<float>& rewards = player->oreRewards;
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        wholeReward += Wallet::truncate(rewards[i]);
        screen->LaunchRewardMoney(rewards[i], fadeDuration, moveSpeed);
        co_await engine::waitSeconds(kLabelInterval);
    }

    Wallet& wallet = player->wallet;
    const std::int32_t from = Wallet::truncate(wallet.CurrentMoney());
    const auto credit = static_cast<float>(wholeReward);
    const std::int32_t to = Wallet::truncate(static_cast<float>(from) + credit);
    // Credited first: the money screen follows every change of the wallet and would stop a
    // count-up started before this one.
    wallet.AddMoney(credit);
    if (screen->moneyText)
        CounterTweenUtils::DOCounter(*screen->moneyText, from, to,
                                     static_cast<float>(rewards.size()) * kLabelInterval);
    if (!rewards.empty())
        engine().log().info(fmt::format("Reward: {} credited for {} ore kind{}, money {} -> {}",
                                        wholeReward, rewards.size(), rewards.size() == 1 ? "" : "s",
                                        from, engine::formatPlain(wallet.CurrentMoney())));
    player->oreRewards.clear();
    Bootstrap::Instance()->SaveGame();
}

}  // namespace drill
