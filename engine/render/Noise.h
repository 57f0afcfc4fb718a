#pragma once
// The shake stage of a virtual camera: smooth, bounded noise on three position and three
// rotation channels. Each channel is a sum of three sines at unrelated frequencies with phases
// picked from its seed number, so it never repeats visibly and never leaves [-1, 1] before the
// amplitudes and gains are applied. With amplitudeGain 0 the offset is exactly zero.

#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

class Noise {
public:
    explicit Noise(std::uint32_t seed = 1);

    struct Offset {
        glm::vec3 position{0.0f};         // world units
        glm::vec3 rotationDegrees{0.0f};  // Euler degrees, z then x then y like Transform
    };

    // Scales the amplitudes; 0 (the default) is still. A shake sets it and puts it back.
    float amplitudeGain = 0.0f;
    // Scales how fast the noise runs.
    float frequencyGain = 1.0f;

    // The profile at gain 1.
    glm::vec3 positionAmplitude{0.3f, 0.3f, 0.0f};
    glm::vec3 rotationAmplitude{0.0f, 0.0f, 2.0f};
    float frequency = 2.0f;  // cycles a second of the slowest sine (the fastest: about 10)

    // Moves the noise on by dt seconds (times frequencyGain), so changing the gain never
    // jumps the phase.
    void advance(float dt);
    Offset offset() const;
    // Raw channel value in [-1, 1] at noise time t (0..2 position, 3..5 rotation).
    float channel(int index, double t) const;

private:
    double time_ = 0.0;
    float phases_[6][3];
};

}  // namespace engine
