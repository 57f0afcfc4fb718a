/*
 * Turns a seed into a starting phase for each sine of each channel, then sums three weighted sines
 * per channel into a smooth value. advance() moves the one noise clock and offset() only reads it,
 * so reads between two advances agree.
 */
#include "engine/render/Noise.h"

#include <cmath>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Unrelated ratios so that the three sines do not line up; weights sum to 1.
constexpr double kRatios[3] = {1.0, 2.137, 4.791};
constexpr double kWeights[3] = {0.55, 0.3, 0.15};

std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

}  // namespace

Noise::Noise(std::uint32_t seed) {
    std::uint32_t state = seed;
    for (auto& channel : phases_)
        for (float& phase : channel) {
            state = mix(state + 0x9e3779b9U);
            // Dividing by 2^32 scales the state to a fraction of a turn: a state of 2147483648
            // gives 0.5, a phase of about 3.14.
            phase = static_cast<float>(static_cast<double>(state) / 4294967296.0 * kTwoPi);
        }
}

void Noise::advance(float dt) {
    time_ += static_cast<double>(dt) * frequencyGain;
}

float Noise::channel(int index, double t) const {
    double v = 0.0;
    for (int k = 0; k < 3; ++k)
        v += kWeights[k] * std::sin(kTwoPi * frequency * kRatios[k] * t + phases_[index][k]);
    return static_cast<float>(v);
}

Noise::Offset Noise::offset() const {
    Offset o;
    // The clock still runs while the gain is zero, so a shake starts wherever the noise has got
    // to.
    if (amplitudeGain == 0.0f) return o;
    for (int i = 0; i < 3; ++i) {
        o.position[i] = channel(i, time_) * positionAmplitude[i] * amplitudeGain;
        o.rotationDegrees[i] = channel(i + 3, time_) * rotationAmplitude[i] * amplitudeGain;
    }
    return o;
}

}  // namespace engine
