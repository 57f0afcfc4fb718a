#pragma once
// The kinds of upgrade; what each one is (its name, table, statistic, ...) is in
// data/config/UpgradeKinds.h.

#include <cstdint>

namespace drill {

// Also the index of the drill's upgrade effects. The values are stored.
enum class UpgradeType : std::int32_t {
    Lifetime = 0,
    Mining = 1,
    ExplosionRadius = 2,
};

}  // namespace drill
