#pragma once
// Keeps the money label in step with the wallet.

#include "engine/core/Event.h"
#include "framework/GameSystemWithScreen.h"
#include "mining/MoneyUI.h"

namespace drill {

class MoneySystem : public GameSystemWithScreen<MoneyUI> {
public:
    void OnInit() override;

private:
    void UpdateUI();
};

}  // namespace drill
