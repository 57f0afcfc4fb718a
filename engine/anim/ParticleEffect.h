#pragma once
// A particle effect: a small CPU simulation in world space that the renderer draws as
// coloured squares. Particles leave the object's world position in random directions within a
// cone, fly in straight lines (bent by gravity) and fade from the start to the end colour and
// size over their lifetime. Random numbers come from the engine's shared generator, so a
// seeded run repeats exactly. The component simulates itself in update(), so an effect on an
// inactive object stands still.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

struct Particle {
    glm::vec3 position{0.0f};  // world
    glm::vec3 velocity{0.0f};  // world units per second
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.0f;  // world units, edge of the drawn square
    glm::vec4 color{1.0f};
};

struct ParticleSettings {
    int count = 20;     // particles per burst, or per cycle of `duration`
    bool burst = true;  // all at once on play(); otherwise spread evenly over `duration`
    float duration = 1.0f;
    bool loop = false;  // not a burst: a new cycle after each one, until stop()
    float lifetime = 1.0f;
    float speed = 2.0f;
    float speedVariation = 0.0f;  // 0..1: a particle's speed is speed x (1 - random x this)
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float spreadAngle = 180.0f;  // degrees around `direction`; 180 is every direction
    float gravity = 0.0f;        // world units per second squared, pulling along -y
    float startSize = 0.2f;
    float endSize = 0.0f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    // Play at the first update after the object becomes active (spawned copies).
    bool playOnAwake = false;
    // Once played and every particle died, the object goes: back to the engine's object pool
    // when it came from there, else destroyed.
    bool destroyWhenFinished = false;
};

class ParticleEffect : public Cloneable<ParticleEffect> {
public:
    ParticleEffect() = default;
    explicit ParticleEffect(const ParticleSettings& s) : settings(s) {}
    // A copy takes the settings, not the particles in flight.
    ParticleEffect(const ParticleEffect& other)
        : Cloneable<ParticleEffect>(other), settings(other.settings) {}

    ParticleSettings settings;

    // Starts a new cycle: a burst emits at once. Particles already in flight live on.
    void play();
    // Stops emitting; particles in flight live out their lifetime unless clear.
    void stop(bool clear = false);
    // From play() until stop(), or until the last cycle is over and its particles have died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }

    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation by dt seconds; update() calls it with the frame time.
    void simulate(float dt);

    void onEnable() override;
    void update() override;
    void onReleasedToPool() override;

private:
    void emit(int n);
    void refreshLooks(Particle& p) const;

    std::vector<Particle> particles_;
    float cycleTime_ = 0.0f;
    int emittedThisCycle_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool autoPlayPending_ = false;
    bool played_ = false;  // since the last destroy request
};

}  // namespace engine
