#pragma once
// One buy button of the upgrades screen: the price with a money icon that looks live when the
// player can pay and dimmed when not, and "MAX" once the last level is owned. It shows its
// level ("3/8"), pops when bought, and shakes with a note of the money missing when pressed
// while the wallet cannot pay (the press itself does nothing).

#include <string>

#include <glm/glm.hpp>

#include "data/records/UpgradeType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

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
        engine::Handle<engine::Button> button;
        IconLook enabledMoneySprite;
        IconLook disabledMoneySprite;
        engine::Handle<engine::Image> moneyIcon;
        engine::Handle<engine::Text> priceText;
        engine::Handle<engine::Text> levelText;    // "3/8"
        engine::Handle<engine::Text> missingText;  // shown for a moment after a refused press
    };
    Parts parts;

    UpgradeType Type() const { return parts.type; }
    engine::Button* Button() const { return parts.button; }

    engine::Event<UpgradeType> OnClick;
    // A press while the button is not interactable (the wallet cannot pay, or the kind is maxed).
    engine::Event<UpgradeType> OnRefused;

    static constexpr float kNoteSeconds = 1.4f;  // how long the missing money shows

    // Attaches SendClickEvent to the button once.
    void awake() override;

    void SendClickEvent();
    void SetPrice(float price);
    // The icon shows the enabled look when active, the disabled one otherwise; the button takes
    // clicks only when active.
    void SetState(bool active);
    void SetMaxLevelState();
    // Levels owned of count ("0/8" before the first purchase).
    void SetLevel(int owned, int count);
    // The card bounces up and brightens for a moment.
    void Pop();
    // The card shakes and says how much money is missing (none: it only shakes).
    void Refuse(int missing);

    void update() override;

private:
    void ShowIcon(const IconLook& look);
    void Animate();
    bool attached_ = false;
    bool saved_ = false;
    float baseX_ = 0.0f;
    float baseY_ = 0.0f;
    glm::vec4 baseColor_{1.0f};
    float pop_ = 0.0f;    // 1 at a purchase, settling to 0
    float shake_ = 0.0f;  // 1 at a refused press, settling to 0
    float note_ = 0.0f;   // seconds the missing money still shows
    float time_ = 0.0f;
};

}  // namespace drill
