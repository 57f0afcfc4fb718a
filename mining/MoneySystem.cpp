#include "mining/MoneySystem.h"

#include "data/records/PlayerData.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "framework/Bootstrap.h"

namespace drill {

void MoneySystem::OnInit() {
    keep(player->wallet.OnMoneyChange.add([this] { UpdateUI(); }));
    shown_ = player->wallet.CurrentMoney();
    UpdateUI();
}

void MoneySystem::UpdateUI() {
    // The wallet's amount wins over a count-up still running towards an older total (a purchase
    // made while the reward counts up).
    if (screen->moneyText)
        engine::Tweens::of(engine()).killTarget(
            static_cast<const engine::Component*>(screen->moneyText));
    const float now = player->wallet.CurrentMoney();
    const float before = shown_;
    shown_ = now;
    screen->SetMoneyText(now);
    // A payment: the label counts down from what it showed, so the price is seen leaving.
    if (now < before && now >= 0.0f)
        screen->PlayCounterAnimation(Wallet::truncate(before), Wallet::truncate(now),
                                     kCountDownSeconds);
}

}  // namespace drill
