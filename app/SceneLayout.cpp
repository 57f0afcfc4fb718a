#include "app/SceneLayout.h"

#include <fmt/format.h>

#include <cmath>

#include "data/config/ConfigReader.h"

namespace drill {

namespace {

constexpr float kFar = 1e4f;
// The default ground has about 100,000 vertices. Measured headless: 1,000,000 start in 0.2 s
// with 126 MB, 4,000,000 in 0.7 s with 450 MB; beyond that memory grows past what a phone has.
constexpr double kMaxGroundVertices = 4'000'000;
// A disc of sample points (the brush, the mining circle) holds about 3.3 (radius / spacing)^2
// points, each a scene object and a ray a frame: 20 gives about 1,300.
constexpr float kMaxRadiusInSpacings = 20.0f;

void checkDisc(ConfigReader::Object& o, std::string_view field, float radius, float spacing) {
    if (radius > kMaxRadiusInSpacings * spacing)
        o.fail(field,
               fmt::format("expected at most {} times brushSpacing ({}), that is {}, "
                           "so that its disc holds at most about 1300 points; got {}",
                           kMaxRadiusInSpacings, spacing, kMaxRadiusInSpacings * spacing, radius));
}

void readRect(ConfigReader::Object& o, std::string_view key, ScreenRect& r) {
    o.object(key, [&](ConfigReader::Object& e) {
        e.number("x", r.x);
        e.number("y", r.y);
        e.number("width", r.width, NumberBound::Positive);
        e.number("height", r.height, NumberBound::Positive);
    });
}

void readFlow(ConfigReader::Object& f, SceneLayout::Flow& l) {
    f.vec3("firstDigPoint", l.firstDigPoint, -kFar, kFar);
    f.number("finishLineY", l.finishLineY);
    f.number("finishLineThickness", l.finishLineThickness, NumberBound::Positive);
    f.vec3("finishLineColor", l.finishLineColor, 0.0f, 1.0f);
    f.vec3("panelColor", l.panelColor, 0.0f, 1.0f);
    f.vec3("buttonColor", l.buttonColor, 0.0f, 1.0f);
    f.vec3("textColor", l.textColor, 0.0f, 1.0f);
    f.vec3("disabledMoneyColor", l.disabledMoneyColor, 0.0f, 1.0f);
    readRect(f, "upgradesPanel", l.upgradesPanel);
    f.number("upgradeButtonGap", l.upgradeButtonGap, NumberBound::NonNegative);
    readRect(f, "tapLabel", l.tapLabel);
    readRect(f, "finishPanel", l.finishPanel);
    readRect(f, "depthBar", l.depthBar);
    readRect(f, "depthText", l.depthText);
    if (l.upgradesPanel.width <= 4 * l.upgradeButtonGap ||
        l.upgradesPanel.height <= 2 * l.upgradeButtonGap)
        f.fail("upgradeButtonGap", "expected room for three buttons in upgradesPanel");
}

void readLayout(ConfigReader::Object& o, SceneLayout& l) {
    o.object("ground", [&](ConfigReader::Object& g) {
        g.number("width", l.ground.width, NumberBound::Positive);
        g.number("depth", l.ground.depth, NumberBound::Positive);
        g.number("cell", l.ground.cell, NumberBound::Positive);
        g.number("z", l.ground.z);
        g.vec3("color", l.ground.color, 0.0f, 1.0f);
    });
    o.object("drill", [&](ConfigReader::Object& d) {
        d.vec3("start", l.drill.start, -kFar, kFar);
        d.number("bodyRadius", l.drill.bodyRadius, NumberBound::Positive);
        d.number("bodyHeight", l.drill.bodyHeight, NumberBound::Positive);
        d.number("miningCircleRadius", l.drill.miningCircleRadius, NumberBound::Positive);
        d.vec3("explosionCenter", l.drill.explosionCenter, -kFar, kFar);
    });
    o.object("ore", [&](ConfigReader::Object& ore) {
        ore.vec3("left", l.ore.left, -kFar, kFar);
        ore.vec3("right", l.ore.right, -kFar, kFar);
    });
    o.object("lifeTimer", [&](ConfigReader::Object& t) {
        t.vec3("offset", l.lifeTimer.offset, -kFar, kFar);
        t.number("size", l.lifeTimer.size, NumberBound::Positive);
        t.vec3("background", l.lifeTimer.background, 0.0f, 1.0f);
        t.vec3("fill", l.lifeTimer.fill, 0.0f, 1.0f);
    });
    o.number("brushRadius", l.brushRadius, NumberBound::Positive);
    o.number("brushSpacing", l.brushSpacing, NumberBound::Positive);
    o.number("pathPointRadius", l.pathPointRadius, NumberBound::Positive);
    o.number("cursorMarkerRadius", l.cursorMarkerRadius, NumberBound::Positive);
    o.object("camera", [&](ConfigReader::Object& c) {
        c.number("fieldOfView", l.camera.fieldOfView, NumberBound::Positive);
        c.number("distance", l.camera.distance, NumberBound::Positive);
        c.number("belowDrill", l.camera.belowDrill);
        c.number("damping", l.camera.damping, NumberBound::NonNegative);
        c.vec3("background", l.camera.background, 0.0f, 1.0f);
        c.number("referenceWidth", l.camera.referenceWidth, NumberBound::Positive);
        c.number("referenceHeight", l.camera.referenceHeight, NumberBound::Positive);
    });
    o.object("flow", [&](ConfigReader::Object& f) { readFlow(f, l.flow); });
    o.object("tally", [&](ConfigReader::Object& t) {
        readRect(t, "sheet", l.tally.sheet);
        t.number("titleFontSize", l.tally.titleFontSize, NumberBound::Positive);
        t.number("firstRowTop", l.tally.firstRowTop, NumberBound::NonNegative);
        t.number("rowHeight", l.tally.rowHeight, NumberBound::Positive);
        t.number("rowGap", l.tally.rowGap, NumberBound::NonNegative);
        t.number("rowInset", l.tally.rowInset, NumberBound::NonNegative);
        t.number("iconSize", l.tally.iconSize, NumberBound::Positive);
        t.number("fontSize", l.tally.fontSize, NumberBound::Positive);
        readRect(t, "ok", l.tally.ok);
        readRect(t, "cross", l.tally.cross);
        t.vec3("sheetColor", l.tally.sheetColor, 0.0f, 1.0f);
        t.vec3("rowColor", l.tally.rowColor, 0.0f, 1.0f);
        t.vec3("textColor", l.tally.textColor, 0.0f, 1.0f);
        t.vec3("okColor", l.tally.okColor, 0.0f, 1.0f);
    });
    o.object("money", [&](ConfigReader::Object& m) {
        readRect(m, "icon", l.money.icon);
        readRect(m, "label", l.money.label);
        m.number("fontSize", l.money.fontSize, NumberBound::Positive);
        m.vec3("textColor", l.money.textColor, 0.0f, 1.0f);
        m.number("rewardSpawnX", l.money.rewardSpawnX);
        m.number("rewardSpawnY", l.money.rewardSpawnY);
        readRect(m, "rewardLabel", l.money.rewardLabel);
        m.number("rewardFontSize", l.money.rewardFontSize, NumberBound::Positive);
        m.vec3("rewardColor", l.money.rewardColor, 0.0f, 1.0f);
    });
    o.object("settings", [&](ConfigReader::Object& s) {
        s.number("buttonSize", l.settings.buttonSize, NumberBound::Positive);
        s.number("margin", l.settings.margin, NumberBound::NonNegative);
        s.number("windowWidth", l.settings.windowWidth, NumberBound::Positive);
        s.number("windowHeight", l.settings.windowHeight, NumberBound::Positive);
        s.number("hapticSize", l.settings.hapticSize, NumberBound::Positive);
    });
    o.object("tutorialHint", [&](ConfigReader::Object& t) {
        t.string("text", l.tutorialHint.text);
        t.number("textTop", l.tutorialHint.textTop);
        t.number("fontSize", l.tutorialHint.fontSize, NumberBound::Positive);
        t.number("fingerSize", l.tutorialHint.fingerSize, NumberBound::Positive);
        t.number("fingerTop", l.tutorialHint.fingerTop);
        t.number("fingerTravel", l.tutorialHint.fingerTravel);
        t.number("fingerSway", l.tutorialHint.fingerSway, NumberBound::NonNegative);
        t.number("fingerPeriod", l.tutorialHint.fingerPeriod, NumberBound::Positive);
    });
    // The mesh has width / cell columns and depth / cell rows, rounded to the nearest, as the
    // scene builder counts them.
    const double columns = std::floor(l.ground.width / l.ground.cell + 0.5f);
    const double rows = std::floor(l.ground.depth / l.ground.cell + 0.5f);
    if (l.ground.cell > l.ground.width || l.ground.cell > l.ground.depth)
        o.fail("ground.cell", fmt::format("expected at most the ground's width ({}) and depth "
                                          "({}), got {}",
                                          l.ground.width, l.ground.depth, l.ground.cell));
    if ((columns + 1) * (rows + 1) > kMaxGroundVertices)
        o.fail("ground.cell",
               fmt::format("expected a cell that gives at most {} vertices for a ground of {} by "
                           "{}, got {} ({} by {} cells)",
                           kMaxGroundVertices, l.ground.width, l.ground.depth, l.ground.cell,
                           columns, rows));
    checkDisc(o, "brushRadius", l.brushRadius, l.brushSpacing);
    checkDisc(o, "drill.miningCircleRadius", l.drill.miningCircleRadius, l.brushSpacing);
    // The drill's capsule is tested against every path point and ore piece it overlaps each
    // physics step; a body many brush widths across meets thousands (a radius of 31 made a 1 s
    // run take 24 s).
    if (l.drill.bodyRadius > kMaxRadiusInSpacings * l.brushSpacing)
        o.fail("drill.bodyRadius",
               fmt::format("expected at most {} times brushSpacing ({}), that is {}, so that the "
                           "drill's body meets a bounded number of path points; got {}",
                           kMaxRadiusInSpacings, l.brushSpacing,
                           kMaxRadiusInSpacings * l.brushSpacing, l.drill.bodyRadius));
    if (l.ore.right.x < l.ore.left.x)
        o.fail("ore", "right: expected an x at or right of the left end's");
    if (l.camera.fieldOfView >= 180.0f)
        o.fail("camera", "fieldOfView: expected a number of degrees below 180");
}

}  // namespace

SceneLayout parseSceneLayout(const std::string& path, std::string_view text) {
    return ConfigReader::parse(path, text).into(readLayout);
}

SceneLayout loadSceneLayout(const std::string& path) {
    return ConfigReader::open(path).into(readLayout);
}

}  // namespace drill
