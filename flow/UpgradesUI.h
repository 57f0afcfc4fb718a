#pragma once
// The upgrades screen: per upgrade kind a buy button with the next level's price and a label
// with the next level's value, plus the finger hint of the tutorial's upgrade step.

#include <map>

#include "data/records/UpgradeType.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "framework/UIScreen.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace drill {

class UpgradeButton;

class UpgradesUI : public UIScreen {
public:
    // Set by the scene builder.
    std::map<UpgradeType, engine::Handle<UpgradeButton>> upgradeButtons;
    std::map<UpgradeType, engine::Handle<engine::Text>> upgradeTexts;
    engine::Handle<engine::GameObject> tutorialFinger;

    engine::GameObject* TutorialFinger() const { return tutorialFinger; }

    engine::Event<UpgradeType> OnUpgradeButtonClick;
    // A press on a button that was not interactable.
    engine::Event<UpgradeType> OnUpgradeRefused;

    void Subscribe() override;
    void InvokeUpgradeButtonClick(UpgradeType type);

    void UpdatePrice(UpgradeType type, float price);
    void UpdateUpgradeTextValue(UpgradeType type, float value);
    void SetUpgradeTextMaxState(UpgradeType type);
    void UpdateButtonState(UpgradeType type, bool enoughMoney);
    void SetButtonToMaxLevelState(UpgradeType type);
    // The value label as "owned -> next" with the statistic's unit ("10 -> 12 s").
    void UpdateUpgradeValues(UpgradeType type, float current, float next, const char* unit);
    void UpdateLevel(UpgradeType type, int owned, int count);
    void PlayPurchase(UpgradeType type);
    void ShowMissing(UpgradeType type, int missing);

private:
    UpgradeButton* ButtonOf(UpgradeType type) const;
    engine::Text* TextOf(UpgradeType type) const;
};

}  // namespace drill
