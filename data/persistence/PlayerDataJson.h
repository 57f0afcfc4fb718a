#pragma once
// The JSON form of the player record, as it is saved: the field names of the record in
// declaration order. Reading is lenient about what is missing (the field keeps its default) and
// what is extra (ignored), strict about what is there: a field of the wrong type, or a value no
// game writes (NaN, infinity, a negative statistic or amount of money, a level below -1, a number
// beyond its field's range), throws naming the field.
//
// upgradeData is an object keyed by the upgrade's number as text: {"0": -1, "1": 2}.
// A record without drill statistics has "drillStats": null.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "data/records/DrillStats.h"
#include "data/records/PlayerData.h"
#include "data/records/Wallet.h"

namespace drill {

void to_json(nlohmann::ordered_json& j, const DrillStats& stats);
void from_json(const nlohmann::ordered_json& j, DrillStats& stats);
void to_json(nlohmann::ordered_json& j, const Wallet& wallet);
void from_json(const nlohmann::ordered_json& j, Wallet& wallet);
void to_json(nlohmann::ordered_json& j, const PlayerData& data);
void from_json(const nlohmann::ordered_json& j, PlayerData& data);

// Indented JSON of the record, for `drill --print-save`.
std::string playerDataToJsonText(const PlayerData& data);

}  // namespace drill
