#include "ground/GroundLayout.h"

#include <fmt/format.h>

#include <cmath>

#include "framework/ScreenRect.h"

namespace drill {

namespace {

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

}  // namespace

void readGroundLayout(ConfigReader::Object& o, GroundLayout& l) {
    o.object("ground", [&](ConfigReader::Object& g) {
        g.number("width", l.ground.width, NumberBound::Positive);
        g.number("depth", l.ground.depth, NumberBound::Positive);
        g.number("cell", l.ground.cell, NumberBound::Positive);
        g.number("z", l.ground.z);
        g.vec3("color", l.ground.color, 0.0f, 1.0f);
    });
    o.object("drill", [&](ConfigReader::Object& d) {
        d.vec3("start", l.drill.start, -kLayoutFar, kLayoutFar);
        d.number("bodyRadius", l.drill.bodyRadius, NumberBound::Positive);
        d.number("bodyHeight", l.drill.bodyHeight, NumberBound::Positive);
        d.number("miningCircleRadius", l.drill.miningCircleRadius, NumberBound::Positive);
        d.vec3("explosionCenter", l.drill.explosionCenter, -kLayoutFar, kLayoutFar);
    });
    o.number("brushRadius", l.brushRadius, NumberBound::Positive);
    o.number("brushSpacing", l.brushSpacing, NumberBound::Positive);
    o.number("pathPointRadius", l.pathPointRadius, NumberBound::Positive);
    o.number("cursorMarkerRadius", l.cursorMarkerRadius, NumberBound::Positive);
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
}

}  // namespace drill
