#pragma once

#include <cstdint>
#include <string_view>

namespace drill {

// The three upgrades; also the index of the drill's upgrade effects. The values are stored.
enum class UpgradeType : std::int32_t {
    Lifetime = 0,
    Mining = 1,
    ExplosionRadius = 2,
};

inline constexpr UpgradeType kUpgradeTypes[] = {UpgradeType::Lifetime, UpgradeType::Mining,
                                                UpgradeType::ExplosionRadius};

// "Lifetime", "Mining", "ExplosionRadius", or "" for a value outside the enumeration.
constexpr std::string_view upgradeTypeName(UpgradeType type) {
    switch (type) {
        case UpgradeType::Lifetime:
            return "Lifetime";
        case UpgradeType::Mining:
            return "Mining";
        case UpgradeType::ExplosionRadius:
            return "ExplosionRadius";
    }
    return {};
}

}  // namespace drill
