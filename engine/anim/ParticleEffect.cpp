/*
 * Emits particles in a cone and moves, ages and recolours them each step. play() resets the cycle
 * and either emits the whole burst or leaves simulate() to hand out the count over the duration.
 * The flags carry the state between them: emission ends first, playing ends once the last particle
 * has died, and only then may the object be released or destroyed.
 */
#include "engine/anim/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/pool/ObjectPool.h"

namespace engine {

namespace {

// Any unit vector at right angles to n.
glm::vec3 perpendicular(glm::vec3 n) {
    // The cross product of parallel vectors is zero and cannot be normalized, so an n close to the
    // x axis is crossed with y instead.
    const glm::vec3 axis =
        std::abs(n.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::normalize(glm::cross(n, axis));
}

}  // namespace

void ParticleEffect::play() {
    playing_ = true;
    emitting_ = true;
    played_ = true;
    cycleTime_ = 0.0f;
    emittedThisCycle_ = 0;
    // A duration of zero goes out as a burst too, because simulate() divides by the duration while
    // emitting.
    if (settings.burst || settings.duration <= 0.0f) {
        emit(std::max(0, settings.count));
        emitting_ = false;
    }
}

void ParticleEffect::stop(bool clear) {
    // Without this, a start still waiting from onEnable() would play at the next update despite
    // the stop.
    autoPlayPending_ = false;
    playing_ = false;
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleEffect::onReleasedToPool() {
    stop(true);
    cycleTime_ = 0.0f;
    emittedThisCycle_ = 0;
    // An idle pooled effect must not count as played, or simulate() would take it for finished and
    // let go of it again.
    played_ = false;
}

void ParticleEffect::onEnable() {
    // Played at the next update, not here: a copy wakes before it is moved to its place.
    if (settings.playOnAwake) autoPlayPending_ = true;
}

void ParticleEffect::update() {
    // Simulating before the pending start means a fresh burst is not aged or moved by the frame it
    // appears in.
    simulate(engine().clock().deltaTime());
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        play();
    }
}

void ParticleEffect::emit(int n) {
    if (n <= 0) return;
    Random& random = engine().random();
    const glm::vec3 origin = transform().position();
    const glm::vec3 axis = glm::length(settings.direction) > 0.0f
                               ? glm::normalize(settings.direction)
                               : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 side = perpendicular(axis);
    const glm::vec3 other = glm::cross(axis, side);
    // The cosine bounds the cone: 0 degrees gives 1, only the axis itself, and 180 gives -1, the
    // whole sphere.
    const float minCos = std::cos(glm::radians(std::clamp(settings.spreadAngle, 0.0f, 180.0f)));
    // A burst grows the list once; small steady emissions still grow it by doubling.
    if (const std::size_t want = particles_.size() + static_cast<std::size_t>(n);
        want > particles_.capacity())
        particles_.reserve(std::max(want, 2 * particles_.capacity()));
    for (int i = 0; i < n; ++i) {
        // Uniform over the cone's cap of the unit sphere.
        const float c = random.range(minCos, 1.0f);
        const float phi = random.range(0.0f, 2.0f * std::numbers::pi_v<float>);
        // Rounding must not push the square root's argument below zero, which would give NaN.
        const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
        const glm::vec3 dir = axis * c + (side * std::cos(phi) + other * std::sin(phi)) * s;
        // No random number is drawn when the variation is zero, so turning it on shifts what a
        // seeded run draws afterwards.
        float speed = settings.speed;
        if (settings.speedVariation > 0.0f)
            speed *= 1.0f - random.range(0.0f, 1.0f) * std::min(settings.speedVariation, 1.0f);
        Particle p;
        p.position = origin;
        p.velocity = dir * speed;
        p.lifetime = settings.lifetime;
        refreshLooks(p);
        particles_.push_back(p);
    }
}

void ParticleEffect::refreshLooks(Particle& p) const {
    // A lifetime of zero counts as fully aged, which avoids the division and shows the end look.
    const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    p.size = settings.startSize + (settings.endSize - settings.startSize) * t;
    p.color = settings.startColor * (1.0f - t) + settings.endColor * t;
}

void ParticleEffect::simulate(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so gravity already bends this step's move.
        p.velocity.y -= settings.gravity * dt;
        p.position += p.velocity * dt;
    }
    // The dead go before new particles are emitted, so each new one is kept until at least the
    // next step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        cycleTime_ += dt;
        const float share = std::min(cycleTime_ / settings.duration, 1.0f);
        // With count 20 over 1 second, 2 are due at 0.12 s and 5 at 0.27 s, so that later step
        // emits 3. Working from the running total keeps rounding from losing particles.
        const int due = static_cast<int>(std::floor(share * static_cast<float>(settings.count)));
        emit(due - emittedThisCycle_);
        // If the count is lowered during a cycle, due can fall; the maximum keeps particles
        // already sent from being sent again.
        emittedThisCycle_ = std::max(due, emittedThisCycle_);
        if (cycleTime_ >= settings.duration) {
            if (settings.loop) {
                // The overshoot carries over: a 1 second cycle ending at 1.02 s starts the next at
                // 0.02 s. One cycle at most ends per step.
                cycleTime_ -= settings.duration;
                emittedThisCycle_ = 0;
            } else {
                emitting_ = false;
            }
        }
    }
    for (Particle& p : particles_) refreshLooks(p);

    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
    // Only an effect that has played goes away: a template waiting to be copied stays.
    if (settings.destroyWhenFinished && played_ && !playing_ && particles_.empty()) {
        // Cleared before letting go, so a further step does not ask a second time.
        played_ = false;
        if (ObjectPool* pool = engine().findService<ObjectPool>();
            pool && pool->isInUse(gameObject()))
            pool->release(gameObject());
        else
            scene().destroy(gameObject());
    }
}

}  // namespace engine
