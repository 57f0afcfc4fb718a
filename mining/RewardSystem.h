#pragma once
// Pays out the last dig's rewards when the next dig's start state is entered: one flying label
// per price, the money counter counting up, the wallet credited, the list emptied and saved.

#include "engine/core/Routine.h"
#include "framework/GameSystemWithScreen.h"
#include "mining/MoneyUI.h"

namespace drill {

class RewardSystem : public GameSystemWithScreen<MoneyUI> {
public:
    void OnStateEnter() override;
    void PlayMoneyAnimation();

private:
    engine::Routine Co_MoneyAnimation();
};

}  // namespace drill
