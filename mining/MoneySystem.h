#pragma once
// Keeps the money label in step with the wallet.

#include "engine/core/Event.h"
#include "framework/GameSystemWithScreen.h"
#include "mining/MoneyUI.h"

namespace drill {

class MoneySystem : public GameSystemWithScreen<MoneyUI> {
public:
    void OnInit() override;

    // A payment counts the label down over this long instead of jumping.
    static constexpr float kCountDownSeconds = 0.45f;

private:
    void UpdateUI();

    float shown_ = 0.0f;  // the amount the label last settled on
};

}  // namespace drill
