#pragma once
// Reads the drill-jumping settings (assets/drill_jumping.json). Every field may be left out and
// keeps its default; unknown fields are errors.

#include <string>
#include <string_view>

#include "data/config/DrillJumpingSettings.h"

namespace drill {

// Throws ConfigError with one message naming the file, the field and what was expected.
DrillJumpingSettings loadDrillJumpingSettings(const std::string& path);
DrillJumpingSettings parseDrillJumpingSettings(const std::string& path, std::string_view text);

}  // namespace drill
