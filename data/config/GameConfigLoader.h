#pragma once
// Reads the configuration file (assets/game_config.json).
//
// The rule for missing fields: a field with an initial value in GameConfig (the numbers, the
// switches, the tag, the layer mask) may be left out and keeps that value; the designer-only data
// (baseDrillStats, the three upgrade tables and mineables) must be given, with every field of
// every entry. Unknown fields are errors, so a misspelt name never falls back to a default.

#include <string>
#include <string_view>

#include "data/config/GameConfig.h"

namespace drill {

// Throws ConfigError with one message naming the file, the field and what was expected.
GameConfig loadGameConfig(const std::string& path);

// The same for text in memory; path only names the file in messages.
GameConfig parseGameConfig(const std::string& path, std::string_view text);

}  // namespace drill
