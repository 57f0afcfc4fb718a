#pragma once
// The ore tally screen: one row per mined kind, sliding in from the last row's place with
// counting numbers, and two ways to confirm it (OK and the cross).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "framework/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace drill {

class OreCostPanel;

class OreCostUI : public UIScreen {
public:
    // Set by the scene builder.
    engine::Handle<engine::Button> okButton;
    engine::Handle<engine::Button> cross;
    // In screen order; the last one is where the rows slide in from.
    std::vector<engine::Handle<OreCostPanel>> oreCostPanels;
    engine::Handle<engine::Text> totalText;           // the total row's count, beside its coin
    engine::Handle<engine::GameObject> nothingMined;  // the line shown when no row comes

    // Raised by either button, when anyone listens.
    engine::Event<> OnOkButtonClick;

    const std::vector<engine::Handle<OreCostPanel>>& OreCostPanels() const { return oreCostPanels; }
    glm::vec2 LastPanelPosition() const { return lastPanelPosition; }

    void Subscribe() override;
    void SendOkButtonClickEvent();

    // Slides the row in from the last row's place to its own and counts its numbers up from 0
    // over a second.
    void LaunchPanel(OreCostPanel& panel, std::int32_t oreCount, std::int32_t cost);
    // Ends every row's slide and count where they would end and switches the rows off, so
    // the next tally starts from the rows' own places.
    void HidePanels();
    // The total row counts from what it shows up to `total`.
    void ShowTotal(std::int32_t total);
    // With no row at all, a short line says that nothing was mined.
    void ShowNothingMined(bool shown);

private:
    glm::vec2 lastPanelPosition{0.0f};
    std::int32_t shownTotal_ = 0;
};

}  // namespace drill
