/*
 * Turns the game's JSON configuration into a GameConfig, whether it comes from disk or from
 * memory. One pass over the root object reads plain fields straight into the record, then the
 * upgrade tables and the ore list row by row. Only then are limits that span several fields
 * checked, since they need the final values. ConfigReader finishes the root after this pass, so a
 * broken limit is reported before an unknown top-level field.
 */
#include "data/config/GameConfigLoader.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "data/config/ConfigReader.h"
#include "data/config/UpgradeKinds.h"

namespace drill {

namespace {

using Object = ConfigReader::Object;
constexpr auto kRequired = Presence::Required;
constexpr auto kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr double kMaxPieces = 10000;

void readUpgrades(Object& o, std::string_view key, std::vector<UpgradeData>& table) {
    // Rows are appended below, so anything already in the table would stay in front of the file's
    // levels.
    table.clear();
    // The list must be present, but a minimum size of 0 accepts an empty one: an upgrade without
    // levels.
    o.objects(
        key, 0,
        [&](Object& row, std::size_t) {
            UpgradeData level;
            row.integer("price", level.price, 0, kMaxInt, kRequired);
            row.number("value", level.value, NumberBound::NonNegative, kRequired);
            table.push_back(level);
        },
        kRequired);
}

void readMineable(Object& o, std::vector<MineableTemplate>& out) {
    MineableTemplate t;
    std::size_t type = 0;
    o.choice("Type", type, kMineableTypeNames, std::size(kMineableTypeNames), kRequired);
    // The index found in kMineableTypeNames is used as the enum value, so the names must stand in
    // the order of MineableType's values.
    t.Type = static_cast<MineableType>(type);
    o.number("Reward", t.Reward, NumberBound::NonNegative, kRequired);
    o.number("Health", t.Health, NumberBound::Positive, kRequired);
    o.string("Icon", t.Icon, kRequired);
    if (t.Icon.empty()) o.fail("Icon", "expected the name of an icon, got an empty text");
    o.vec3("Color", t.Color, 0, 1, kRequired);
    // The order must match MineableTemplate::Shape: "disc" is index 1 and becomes Shape::Disc. A
    // new shape goes at the same position in both.
    static constexpr std::string_view kShapes[] = {"box", "disc", "cone"};
    // Mesh is optional, so the index starts from the template's default; without the field it
    // stays 0, a box.
    std::size_t shape = static_cast<std::size_t>(t.Mesh);
    o.choice("Mesh", shape, kShapes, std::size(kShapes));
    t.Mesh = static_cast<MineableTemplate::Shape>(shape);
    o.number("TriggerRadius", t.TriggerRadius, NumberBound::Positive);
    out.push_back(std::move(t));
}

// The handles to effects and prefabs are not read here, so a file that names one is rejected as
// having an unknown field.
void readConfig(Object& o, GameConfig& c) {
    o.layerMask("GroundRaycastLayer", c.GroundRaycastLayer);
    o.string("MineableGroundTag", c.MineableGroundTag);
    o.number("FirstDrillJumpPower", c.FirstDrillJumpPower);
    o.number("FirstDrillJumpTime", c.FirstDrillJumpTime, NumberBound::NonNegative);
    o.boolean("DisableTutorial", c.DisableTutorial);
    o.number("MinMineableSize", c.MinMineableSize, NumberBound::Positive);
    o.number("MaxMineableSize", c.MaxMineableSize, NumberBound::Positive);
    o.number("MinMineableGap", c.MinMineableGap, NumberBound::NonNegative);
    o.number("MaxMineableGap", c.MaxMineableGap, NumberBound::NonNegative);
    o.number("MaxMineableDepth", c.MaxMineableDepth);
    o.number("CameraShakeIntensity", c.CameraShakeIntensity, NumberBound::NonNegative);
    o.number("CameraShakeTime", c.CameraShakeTime, NumberBound::NonNegative);
    o.number("CameraShakeFrequency", c.CameraShakeFrequency, NumberBound::NonNegative);
    o.number("MinDistanceBetweenPathPoints", c.MinDistanceBetweenPathPoints,
             NumberBound::NonNegative);
    o.number("DrillRotateSpeed", c.DrillRotateSpeed, NumberBound::NonNegative);
    o.object(
        "baseDrillStats",
        [&](Object& s) {
            s.number("lifetime", c.baseDrillStats.lifetime, NumberBound::Positive, kRequired);
            s.number("damage", c.baseDrillStats.damage, NumberBound::NonNegative, kRequired);
            s.number("explosionRadius", c.baseDrillStats.explosionRadius, NumberBound::NonNegative,
                     kRequired);
        },
        kRequired);
    // kind.table is a pointer to a GameConfig member, so c.*kind.table is that kind's own vector.
    // A kind added to kUpgradeKinds is read here, and its list required, with no change to this
    // loop.
    for (const UpgradeKind& kind : kUpgradeKinds) readUpgrades(o, kind.configKey, c.*kind.table);
    o.integer("MinedOreCount", c.MinedOreCount, 0, 1000);
    // The file's order is kept, and at least one entry is needed. Nothing here checks that the
    // shallowest ore comes first.
    c.mineables.clear();
    o.objects(
        "mineables", 1, [&](Object& m, std::size_t) { readMineable(m, c.mineables); }, kRequired);

    // Limits between fields, checked on the values in force (read or initial).
    if (c.MaxMineableSize < c.MinMineableSize)
        o.fail("MaxMineableSize", fmt::format("expected a number >= MinMineableSize ({}), got {}",
                                              c.MinMineableSize, c.MaxMineableSize));
    // Equal limits pass and give a fixed gap. A file that sets only MinMineableGap to 2 fails
    // here, because the maximum is still its initial 0.
    if (c.MaxMineableGap < c.MinMineableGap)
        o.fail("MaxMineableGap", fmt::format("expected a number >= MinMineableGap ({}), got {}",
                                             c.MinMineableGap, c.MaxMineableGap));
    // The ore spawner steps down by a random gap in [min, max]: with both 0 it never ends.
    if (c.MaxMineableGap <= 0)
        o.fail("MaxMineableGap",
               fmt::format("expected a number > 0 so that ore spawning moves down, got {}",
                           c.MaxMineableGap));
    // Each piece is a scene object with a collider: keep a dig to a number the scene can hold.
    const double pieces = std::fabs(static_cast<double>(c.MaxMineableDepth)) /
                          ((static_cast<double>(c.MinMineableGap) + c.MaxMineableGap) / 2);
    // The estimate divides the depth by the mean gap: depth -50 with gaps 1 to 3 gives 50 / 2 = 25
    // pieces, while gaps 0 to 0.004 give 25000 and are refused. The checks above keep the divisor
    // over zero.
    if (pieces > kMaxPieces)
        o.fail("MaxMineableGap",
               fmt::format("expected gaps that spawn at most {} ore pieces down to "
                           "MaxMineableDepth ({}), got about {:.0f}",
                           kMaxPieces, c.MaxMineableDepth, pieces));
}

}  // namespace

GameConfig parseGameConfig(const std::string& path, std::string_view text) {
    return ConfigReader::parse(path, text).into(readConfig);
}

GameConfig loadGameConfig(const std::string& path) {
    return ConfigReader::open(path).into(readConfig);
}

}  // namespace drill
