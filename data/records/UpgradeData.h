#pragma once

#include <cstdint>

namespace drill {

// One level of an upgrade table.
struct UpgradeData {
    std::int32_t price = 0;  // money needed to buy this level
    float value = 0;         // the statistic once bought; replaces it, is not added to it

    bool operator==(const UpgradeData&) const = default;
};

}  // namespace drill
