#include "flow/FlowLayout.h"

namespace drill {

void readFlowLayout(ConfigReader::Object& o, FlowLayout& layout) {
    o.object("flow", [&](ConfigReader::Object& f) {
        FlowLayout::Flow& l = layout.flow;
        f.vec3("firstDigPoint", l.firstDigPoint, -kLayoutFar, kLayoutFar);
        f.number("finishLineY", l.finishLineY);
        f.number("finishLineThickness", l.finishLineThickness, NumberBound::Positive);
        f.vec3("finishLineColor", l.finishLineColor, 0.0f, 1.0f);
        f.vec3("panelColor", l.panelColor, 0.0f, 1.0f);
        f.vec3("buttonColor", l.buttonColor, 0.0f, 1.0f);
        f.vec3("textColor", l.textColor, 0.0f, 1.0f);
        f.vec3("disabledMoneyColor", l.disabledMoneyColor, 0.0f, 1.0f);
        readScreenRect(f, "upgradesPanel", l.upgradesPanel);
        f.number("upgradeButtonGap", l.upgradeButtonGap, NumberBound::NonNegative);
        readScreenRect(f, "tapLabel", l.tapLabel);
        readScreenRect(f, "finishPanel", l.finishPanel);
        readScreenRect(f, "depthBar", l.depthBar);
        readScreenRect(f, "depthText", l.depthText);
        if (l.upgradesPanel.width <= 4 * l.upgradeButtonGap ||
            l.upgradesPanel.height <= 2 * l.upgradeButtonGap)
            f.fail("upgradeButtonGap", "expected room for three buttons in upgradesPanel");
    });
}

}  // namespace drill
