#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace drill {

// Ore kinds, shallowest first; the values are stored and must not change.
enum class MineableType : std::int32_t {
    Coal = 0,
    Copper = 1,
    Steel = 2,
    Gold = 3,
    Emerald = 4,
    Ruby = 5,
    Diamond = 6,
};

// One name per kind, in the values' order: a new kind is a value above and its name here.
inline constexpr std::string_view kMineableTypeNames[] = {"Coal",    "Copper", "Steel",  "Gold",
                                                          "Emerald", "Ruby",   "Diamond"};
inline constexpr std::int32_t kMineableTypeCount =
    static_cast<std::int32_t>(std::size(kMineableTypeNames));

// The kind's name as designers write it ("Coal"), or "" for a value outside the enumeration.
constexpr std::string_view mineableTypeName(MineableType type) {
    const auto i = static_cast<std::int32_t>(type);
    return i >= 0 && i < kMineableTypeCount ? kMineableTypeNames[i] : std::string_view{};
}

constexpr std::optional<MineableType> mineableTypeFromName(std::string_view name) {
    for (std::int32_t i = 0; i < kMineableTypeCount; ++i)
        if (kMineableTypeNames[i] == name) return static_cast<MineableType>(i);
    return std::nullopt;
}

}  // namespace drill
