#pragma once
// What `drill --simulate N` is asked to do: how many digs, how the bot plays them and where the
// results go.

#include <string>

namespace drill {

enum class RoutePolicy {
    StraightDown,  // hold the finger below the drill and draw straight down
    NearestOre,    // draw towards the nearest ore piece ahead of the drill
};

enum class UpgradeRule {
    Cheapest,  // buy the cheapest affordable next level, again until nothing is affordable
};

struct SimulationOptions {
    int digs = 0;
    RoutePolicy route = RoutePolicy::NearestOre;
    UpgradeRule upgrades = UpgradeRule::Cheapest;
    std::string outDir = "sim";
    int jobs = 1;  // seeds played side by side, each in its own process
};

const char* routePolicyName(RoutePolicy policy);
const char* upgradeRuleName(UpgradeRule rule);

}  // namespace drill
