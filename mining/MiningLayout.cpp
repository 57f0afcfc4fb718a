/*
 * Fills a MiningLayout from the sections of the layout file, one nested object per section. Each
 * call names a key, the field it writes and the values it accepts: positions stay within
 * kLayoutFar on either side of zero, colour channels within 0 to 1, and sizes must be positive.
 * One rule that spans two fields is checked at the end.
 */
#include "mining/MiningLayout.h"

namespace drill {

void readMiningLayout(ConfigReader::Object& o, MiningLayout& l) {
    o.object("ore", [&](ConfigReader::Object& ore) {
        ore.vec3("left", l.ore.left, -kLayoutFar, kLayoutFar);
        ore.vec3("right", l.ore.right, -kLayoutFar, kLayoutFar);
    });
    o.object("lifeTimer", [&](ConfigReader::Object& t) {
        t.vec3("offset", l.lifeTimer.offset, -kLayoutFar, kLayoutFar);
        t.number("size", l.lifeTimer.size, NumberBound::Positive);
        t.vec3("background", l.lifeTimer.background, 0.0f, 1.0f);
        t.vec3("fill", l.lifeTimer.fill, 0.0f, 1.0f);
    });
    o.object("tally", [&](ConfigReader::Object& t) {
        readScreenRect(t, "sheet", l.tally.sheet);
        t.number("titleFontSize", l.tally.titleFontSize, NumberBound::Positive);
        // Distances may be zero, unlike sizes: the first row may start at the sheet's very top and
        // rows may touch.
        t.number("firstRowTop", l.tally.firstRowTop, NumberBound::NonNegative);
        t.number("rowHeight", l.tally.rowHeight, NumberBound::Positive);
        t.number("rowGap", l.tally.rowGap, NumberBound::NonNegative);
        t.number("rowInset", l.tally.rowInset, NumberBound::NonNegative);
        t.number("iconSize", l.tally.iconSize, NumberBound::Positive);
        t.number("fontSize", l.tally.fontSize, NumberBound::Positive);
        readScreenRect(t, "ok", l.tally.ok);
        readScreenRect(t, "cross", l.tally.cross);
        t.vec3("sheetColor", l.tally.sheetColor, 0.0f, 1.0f);
        t.vec3("rowColor", l.tally.rowColor, 0.0f, 1.0f);
        t.vec3("textColor", l.tally.textColor, 0.0f, 1.0f);
        t.vec3("okColor", l.tally.okColor, 0.0f, 1.0f);
    });
    o.object("money", [&](ConfigReader::Object& m) {
        readScreenRect(m, "icon", l.money.icon);
        readScreenRect(m, "label", l.money.label);
        m.number("fontSize", l.money.fontSize, NumberBound::Positive);
        m.vec3("textColor", l.money.textColor, 0.0f, 1.0f);
        m.number("rewardSpawnX", l.money.rewardSpawnX);
        m.number("rewardSpawnY", l.money.rewardSpawnY);
        readScreenRect(m, "rewardLabel", l.money.rewardLabel);
        m.number("rewardFontSize", l.money.rewardFontSize, NumberBound::Positive);
        m.vec3("rewardColor", l.money.rewardColor, 0.0f, 1.0f);
    });
    // Checked once both ends are read, so defaults count too: a file that only moves left to x = 5
    // fails against the default right end at 4. Equal values pass and put every piece at one x, as
    // the spawn system draws x between the two.
    if (l.ore.right.x < l.ore.left.x)
        o.fail("ore", "right: expected an x at or right of the left end's");
}

}  // namespace drill
