#pragma once
// One buy button of the upgrades screen: the price with a money icon that looks live when the
// player can pay and dimmed when not, and "MAX" once the last level is owned.

#include <string>

#include <glm/glm.hpp>

#include "data/records/UpgradeType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace drill {

class UpgradeButton : public engine::Component {
public:
    // How the money icon looks in one of its two states.
    struct IconLook {
        std::string sprite;
        glm::vec4 color{1.0f};
    };
    // Set by the scene builder.
    struct Parts {
        UpgradeType type = UpgradeType::Lifetime;
        engine::Button* button = nullptr;
        IconLook enabledMoneySprite;
        IconLook disabledMoneySprite;
        engine::Image* moneyIcon = nullptr;
        engine::Text* priceText = nullptr;
    };
    Parts parts;

    UpgradeType Type() const { return parts.type; }
    engine::Button* Button() const { return parts.button; }

    engine::Event<UpgradeType> OnClick;

    // Attaches SendClickEvent to the button once.
    void awake() override;

    void SendClickEvent();
    void SetPrice(float price);
    // The icon shows the enabled look when active, the disabled one otherwise; the button takes
    // clicks only when active.
    void SetState(bool active);
    void SetMaxLevelState();

private:
    void ShowIcon(const IconLook& look);
    bool attached_ = false;
};

}  // namespace drill
