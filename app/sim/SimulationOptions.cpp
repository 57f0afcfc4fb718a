/*
 * Maps route policies and upgrade rules to short fixed words; a value outside the enumerators
 * gives "?", so the result is never null.
 */
#include "app/sim/SimulationOptions.h"

namespace drill {

const char* routePolicyName(RoutePolicy policy) {
    switch (policy) {
        case RoutePolicy::StraightDown:
            return "down";
        case RoutePolicy::NearestOre:
            return "ore";
    }
    return "?";
}

const char* upgradeRuleName(UpgradeRule rule) {
    switch (rule) {
        case UpgradeRule::Cheapest:
            return "cheapest";
    }
    return "?";
}

}  // namespace drill
