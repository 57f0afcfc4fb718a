#include "engine/core/Random.h"

#include <cmath>

namespace engine {

float Random::range(float min, float max) {
    if (max < min) std::swap(min, max);
    // 2^24 + 1 evenly spaced values so that both ends can be drawn.
    constexpr std::uint64_t kSteps = 1u << 24;
    const std::uint64_t k = gen_() % (kSteps + 1);
    return min + (max - min) * (static_cast<float>(k) / static_cast<float>(kSteps));
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return min + static_cast<int>(gen_() % span);
}

}  // namespace engine
