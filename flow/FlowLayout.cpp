/*
 * Fills the flow section of the layout from the config reader, with a range where one applies,
 * then tests a rule that spans several fields: the upgrade buttons must fit into their panel.
 * Values go straight into the caller's layout, so the fit is tested on the final numbers, defaults
 * included.
 */
#include "flow/FlowLayout.h"

#include <fmt/format.h>

#include "data/config/UpgradeKinds.h"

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
        // One button per kind of upgrade, side by side, with a gap around each.
        const float buttons = static_cast<float>(kUpgradeCount);
        // Equality fails too, as it would leave a button no size. With three buttons and a gap of
        // 30, the panel must be wider than 4 * 30 = 120 and higher than 2 * 30 = 60.
        if (l.upgradesPanel.width <= (buttons + 1) * l.upgradeButtonGap ||
            l.upgradesPanel.height <= 2 * l.upgradeButtonGap)
            f.fail("upgradeButtonGap",
                   fmt::format("expected room for {} buttons in upgradesPanel", kUpgradeCount));
    });
}

}  // namespace drill
