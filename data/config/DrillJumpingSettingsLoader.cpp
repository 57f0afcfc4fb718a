/*
 * Hands one field reader to ConfigReader for both a path and a text in memory, so the two ways in
 * accept the same fields and bounds and start from the defaults of DrillJumpingSettings.
 */
#include "data/config/DrillJumpingSettingsLoader.h"

#include <limits>

#include "data/config/ConfigReader.h"

namespace drill {

namespace {

void readSettings(ConfigReader::Object& o, DrillJumpingSettings& s) {
    constexpr float kFar = 1e6f;  // a centre of mass is near the body
    o.number("JumpForce", s.JumpForce, NumberBound::NonNegative);
    o.number("SideForce", s.SideForce, NumberBound::NonNegative);
    o.number("AngularPushForce", s.AngularPushForce, NumberBound::NonNegative);
    o.vec3("CenterOfMassPoint", s.CenterOfMassPoint, -kFar, kFar);
    o.boolean("DebugMode", s.DebugMode);
    // Takes any number, a negative one included, while the three forces above must be at least
    // zero.
    o.number("MassMoveKoef", s.MassMoveKoef);
    o.boolean("PrintCenterOfMassPosition", s.PrintCenterOfMassPosition);
}

}  // namespace

DrillJumpingSettings parseDrillJumpingSettings(const std::string& path, std::string_view text) {
    return ConfigReader::parse(path, text).into(readSettings);
}

DrillJumpingSettings loadDrillJumpingSettings(const std::string& path) {
    return ConfigReader::open(path).into(readSettings);
}

}  // namespace drill
