#pragma once
// The level flow's section of the layout file: the first jump, the finish line and the screens
// between and during digs (designer data, read at start-up; a missing field keeps the value
// below).

#include <glm/glm.hpp>

#include "data/config/ConfigReader.h"
#include "framework/ScreenRect.h"

namespace drill {

struct FlowLayout {
    struct Flow {
        glm::vec3 firstDigPoint{0.0f, -1.0f, 0.0f};  // where the jump into the ground lands
        float finishLineY = -58.0f;                  // the height of the finish line
        float finishLineThickness = 0.6f;
        glm::vec3 finishLineColor{0.95f, 0.95f, 0.95f};
        glm::vec3 panelColor{0.12f, 0.14f, 0.2f};
        glm::vec3 buttonColor{0.25f, 0.6f, 0.3f};
        glm::vec3 textColor{1.0f, 1.0f, 1.0f};
        glm::vec3 disabledMoneyColor{0.45f, 0.45f, 0.45f};
        ScreenRect upgradesPanel{40.0f, 1400.0f, 1000.0f, 440.0f};
        float upgradeButtonGap = 30.0f;  // between the buy buttons, and around them
        ScreenRect tapLabel{140.0f, 1160.0f, 800.0f, 120.0f};
        ScreenRect finishPanel{140.0f, 640.0f, 800.0f, 560.0f};
        ScreenRect depthBar{40.0f, 260.0f, 56.0f, 900.0f};  // vertical, fills downwards
        ScreenRect depthText{20.0f, 170.0f, 200.0f, 80.0f};
    } flow;
};

// Reads "flow" from the layout file's top-level object.
void readFlowLayout(ConfigReader::Object& o, FlowLayout& l);

}  // namespace drill
