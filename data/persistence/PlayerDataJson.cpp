#include "data/persistence/PlayerDataJson.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace drill {

namespace {

using nlohmann::ordered_json;

template <class T>
void readIfPresent(const ordered_json& j, const char* key, T& out) {
    if (const auto it = j.find(key); it != j.end()) it->get_to(out);
}

void requireObject(const ordered_json& j, const char* what) {
    if (!j.is_object()) throw std::invalid_argument(std::string(what) + " is not an object");
}

}  // namespace

void to_json(ordered_json& j, const DrillStats& stats) {
    j = ordered_json{{"lifetime", stats.lifetime},
                     {"damage", stats.damage},
                     {"explosionRadius", stats.explosionRadius}};
}

void from_json(const ordered_json& j, DrillStats& stats) {
    requireObject(j, "drillStats");
    readIfPresent(j, "lifetime", stats.lifetime);
    readIfPresent(j, "damage", stats.damage);
    readIfPresent(j, "explosionRadius", stats.explosionRadius);
}

void to_json(ordered_json& j, const Wallet& wallet) {
    j = ordered_json{{"currentMoney", wallet.CurrentMoney()}};
}

void from_json(const ordered_json& j, Wallet& wallet) {
    requireObject(j, "wallet");
    float money = wallet.CurrentMoney();
    readIfPresent(j, "currentMoney", money);
    wallet.SetCurrentMoney(money);
}

void to_json(ordered_json& j, const PlayerData& data) {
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
            data.drillStats.reset();
        } else {
            DrillStats stats;
            it->get_to(stats);
            data.drillStats = stats;
        }
    }
    if (const auto it = j.find("wallet"); it != j.end()) it->get_to(data.wallet);
    if (const auto it = j.find("upgradeData"); it != j.end()) {
        requireObject(*it, "upgradeData");
        data.upgradeData.clear();
        for (const auto& [key, level] : it->items()) {
            std::int32_t type = 0;
            const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), type);
            if (error != std::errc{} || end != key.data() + key.size())
                throw std::invalid_argument("upgradeData key \"" + key +
                                            "\" is not an upgrade number");
            data.upgradeData[static_cast<UpgradeType>(type)] = level.get<std::int32_t>();
        }
    }
    readIfPresent(j, "oreRewards", data.oreRewards);
    readIfPresent(j, "isFirstLaunch", data.isFirstLaunch);
    readIfPresent(j, "hapticEnabled", data.hapticEnabled);
    readIfPresent(j, "tutorialDrawStepComplete", data.tutorialDrawStepComplete);
    readIfPresent(j, "tutorialUpgradeStepComplete", data.tutorialUpgradeStepComplete);
    readIfPresent(j, "tutorialCompleted", data.tutorialCompleted);
    readIfPresent(j, "currentLevel", data.currentLevel);
}

std::string playerDataToJsonText(const PlayerData& data) {
    return ordered_json(data).dump(2);
}

}  // namespace drill
