#pragma once
// The shared random generator. A seed makes every draw repeatable.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    // Uniform over [min, max], both ends included.
    float range(float min, float max);
    // Uniform over [min, max), the upper end excluded; min when the range is empty.
    int range(int min, int max);

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
