/*
 * Finds each kind's next table entry and picks among those the money covers; levels and money are
 * only read, so buying repeatedly needs both updated between calls.
 */
#include "app/sim/UpgradeChoice.h"

namespace drill {

std::optional<UpgradeOffer> nextLevel(const UpgradeTables& tables,
                                      const std::map<UpgradeType, std::int32_t>& levels,
                                      UpgradeType type) {
    const auto* table = tables[static_cast<std::size_t>(type)];
    if (!table) return std::nullopt;
    const auto owned = levels.find(type);
    // Added in 64 bits so the largest stored level cannot overflow. A missing kind gives -1 + 1 =
    // 0, the first entry; a stored 2 gives entry 3.
    const std::int64_t next = (owned == levels.end() ? -1 : owned->second) + std::int64_t{1};
    // A stored level below -1 is refused here, before the cast could turn it into a huge index.
    if (next < 0 || next >= static_cast<std::int64_t>(table->size())) return std::nullopt;
    return UpgradeOffer{type, (*table)[static_cast<std::size_t>(next)].price};
}

std::optional<UpgradeOffer> chooseUpgrade(UpgradeRule rule, const UpgradeTables& tables,
                                          const std::map<UpgradeType, std::int32_t>& levels,
                                          float money) {
    switch (rule) {
        case UpgradeRule::Cheapest: {
            std::optional<UpgradeOffer> best;
            for (UpgradeType type : kUpgradeTypes) {
                const auto offer = nextLevel(tables, levels, type);
                if (!offer || money < static_cast<float>(offer->price)) continue;
                if (!best || offer->price < best->price) best = offer;
            }
            return best;
        }
    }
    return std::nullopt;
}

}  // namespace drill
