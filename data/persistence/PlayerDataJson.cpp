/*
 * Converts the player record and its parts to and from ordered JSON; the library picks the to_json
 * and from_json overloads by argument type, so the record's conversion reaches those of the wallet
 * and the statistics. Writing builds each object in a fixed key order. Reading looks up one key
 * after another and passes what it finds through small checkers, which throw std::invalid_argument
 * for a bad value. Fields are filled as the reading goes, so a throw can leave the target partly
 * read: read into a fresh object and drop it on failure.
 */
#include "data/persistence/PlayerDataJson.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace drill {

namespace {

using nlohmann::ordered_json;

// find() on a value that is not an object gives end(), so without this check a list or a text
// would read as a record with every field missing and quietly give defaults.
void requireObject(const ordered_json& j, const char* what) {
    if (!j.is_object()) throw std::invalid_argument(std::string(what) + " is not an object");
}

// The value in a message: short, whatever the value is.
std::string shown(const ordered_json& v) {
    // JSON has no NaN or infinity (dump() writes null for them); the reader wants to see them.
    std::string text = v.is_number_float() ? fmt::format("{}", v.get<double>()) : v.dump();
    // 37 characters plus three dots make 40, the longest text let through uncut.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// A stored number the game could have written into a float field: finite, at least min and
// within a float's range. Anything else (NaN, infinity, 1e308, a text) throws naming the field.
float storedFloat(const ordered_json& v, const std::string& field, float min) {
    // Integers count as numbers here too, so a stored 5 is accepted. The 0.0 only keeps get() from
    // throwing the library's own error on a text; the check below still rejects it.
    const bool number = v.is_number();
    const double d = number ? v.get<double>() : 0.0;
    // NaN compares false with everything, so the two range comparisons alone would let it pass.
    // The upper bound has to hold before the cast, which is undefined for a double beyond float's
    // range.
    if (!number || !std::isfinite(d) || d < min || d > std::numeric_limits<float>::max())
        throw std::invalid_argument(
            fmt::format("{}: expected a number >= {}, got {}", field, min, shown(v)));
    return static_cast<float>(d);
}

// A stored whole number within [min, max]; a float, even a whole one, is not what the game
// writes there.
std::int32_t storedInt(const ordered_json& v, const std::string& field, std::int32_t min,
                       std::int32_t max) {
    bool ok = false;
    std::int64_t n = 0;
    // is_number_integer() is also true for unsigned values, so this branch comes first: 2^64-1
    // read as a signed number would turn into -1 and pass as a level. Only max is compared, which
    // is enough while callers pass a min of 0 or less and a max of 0 or more.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        ok = u <= static_cast<std::uint64_t>(max);
        n = ok ? static_cast<std::int64_t>(u) : 0;
    } else if (v.is_number_integer()) {
        n = v.get<std::int64_t>();
        ok = n >= min && n <= max;
    }
    if (!ok)
        throw std::invalid_argument(fmt::format("{}: expected a whole number from {} to {}, got {}",
                                                field, min, max, shown(v)));
    return static_cast<std::int32_t>(n);
}

// A missing key leaves out as the caller set it; a key holding null is present, so it throws.
void readFloat(const ordered_json& j, const char* key, const std::string& field, float min,
               float& out) {
    if (const auto it = j.find(key); it != j.end()) out = storedFloat(*it, field, min);
}

void readBool(const ordered_json& j, const char* key, bool& out) {
    if (const auto it = j.find(key); it != j.end()) {
        if (!it->is_boolean())
            throw std::invalid_argument(
                fmt::format("{}: expected true or false, got {}", key, shown(*it)));
        out = it->get<bool>();
    }
}

constexpr auto kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr auto kIntMax = std::numeric_limits<std::int32_t>::max();

}  // namespace

void to_json(ordered_json& j, const DrillStats& stats) {
    j = ordered_json{{"lifetime", stats.lifetime},
                     {"damage", stats.damage},
                     {"explosionRadius", stats.explosionRadius}};
}

void from_json(const ordered_json& j, DrillStats& stats) {
    requireObject(j, "drillStats");
    // The designer's base values and the upgrade tables hold no negative statistic.
    readFloat(j, "lifetime", "drillStats.lifetime", 0, stats.lifetime);
    readFloat(j, "damage", "drillStats.damage", 0, stats.damage);
    readFloat(j, "explosionRadius", "drillStats.explosionRadius", 0, stats.explosionRadius);
}

void to_json(ordered_json& j, const Wallet& wallet) {
    j = ordered_json{{"currentMoney", wallet.CurrentMoney()}};
}

void from_json(const ordered_json& j, Wallet& wallet) {
    requireObject(j, "wallet");
    // A missing currentMoney keeps the wallet's amount, but SetCurrentMoney still runs and raises
    // OnMoneyChange. It does not truncate, so a fraction survives saving and loading. A bad amount
    // throws before the wallet changes.
    float money = wallet.CurrentMoney();
    // Spending never goes below zero and rewards are never negative.
    readFloat(j, "currentMoney", "wallet.currentMoney", 0, money);
    wallet.SetCurrentMoney(money);
}

void to_json(ordered_json& j, const PlayerData& data) {
    // An explicit object, because an empty upgradeData would otherwise be written as null, which
    // from_json rejects. The map is walked in ascending order, so equal records give equal text,
    // and Save compares texts to skip a write.
    ordered_json upgrades = ordered_json::object();
    for (const auto& [type, level] : data.upgradeData)
        upgrades[std::to_string(static_cast<std::int32_t>(type))] = level;
    j = ordered_json::object();
    j["drillStats"] = data.drillStats ? ordered_json(*data.drillStats) : ordered_json(nullptr);
    j["wallet"] = data.wallet;
    j["upgradeData"] = std::move(upgrades);
    j["oreRewards"] = data.oreRewards;
    j["isFirstLaunch"] = data.isFirstLaunch;
    j["hapticEnabled"] = data.hapticEnabled;
    j["tutorialDrawStepComplete"] = data.tutorialDrawStepComplete;
    j["tutorialUpgradeStepComplete"] = data.tutorialUpgradeStepComplete;
    j["tutorialCompleted"] = data.tutorialCompleted;
    j["currentLevel"] = data.currentLevel;
}

void from_json(const ordered_json& j, PlayerData& data) {
    requireObject(j, "the record");
    if (const auto it = j.find("drillStats"); it != j.end()) {
        if (it->is_null()) {
            // This destroys the value a drill may point to, so read into a record that no drill
            // uses yet.
            data.drillStats.reset();
        } else {
            // A fresh DrillStats makes a statistic missing from the object 0, not the value data
            // held, and data changes only once the whole object has passed.
            DrillStats stats;
            it->get_to(stats);
            data.drillStats = stats;
        }
    }
    if (const auto it = j.find("wallet"); it != j.end()) it->get_to(data.wallet);
    if (const auto it = j.find("upgradeData"); it != j.end()) {
        requireObject(*it, "upgradeData");
        // The stored levels replace those in data; the two are not merged.
        data.upgradeData.clear();
        for (const auto& [key, level] : it->items()) {
            std::int32_t type = 0;
            // from_chars takes no leading space or plus sign and stops at the first character that
            // is not a digit: "1x" ends early, "" and "3000000000" give an error, and all three
            // are refused. A number without an UpgradeType enumerator is kept.
            const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), type);
            if (error != std::errc{} || end != key.data() + key.size())
                throw std::invalid_argument("upgradeData key \"" + key +
                                            "\" is not an upgrade number");
            // -1 is "nothing bought"; levels only go up from there.
            data.upgradeData[static_cast<UpgradeType>(type)] =
                storedInt(level, "upgradeData." + key, -1, kIntMax);
        }
    }
    if (const auto it = j.find("oreRewards"); it != j.end()) {
        if (!it->is_array())
            throw std::invalid_argument(
                fmt::format("oreRewards: expected a list, got {}", shown(*it)));
        // Collected aside, so a bad entry leaves the earlier rewards in place.
        std::vector<float> rewards;
        rewards.reserve(it->size());
        for (std::size_t i = 0; i < it->size(); ++i)
            rewards.push_back(storedFloat((*it)[i], fmt::format("oreRewards[{}]", i), 0));
        data.oreRewards = std::move(rewards);
    }
    readBool(j, "isFirstLaunch", data.isFirstLaunch);
    readBool(j, "hapticEnabled", data.hapticEnabled);
    readBool(j, "tutorialDrawStepComplete", data.tutorialDrawStepComplete);
    readBool(j, "tutorialUpgradeStepComplete", data.tutorialUpgradeStepComplete);
    readBool(j, "tutorialCompleted", data.tutorialCompleted);
    if (const auto it = j.find("currentLevel"); it != j.end())
        data.currentLevel = storedInt(*it, "currentLevel", kIntMin, kIntMax);
}

// A float prints as the double it widens to, so 0.1 shows as about 0.1000000015.
std::string playerDataToJsonText(const PlayerData& data) {
    return ordered_json(data).dump(2);
}

}  // namespace drill
