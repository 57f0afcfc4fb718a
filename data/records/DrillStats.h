#pragma once

namespace drill {

// The drill's statistics. The configuration's base values are copied into the player record at
// the first loading; the drill then holds the player's instance, so upgrades act at once.
struct DrillStats {
    float lifetime = 0;         // seconds the drill lives once launched
    float damage = 0;           // sets the travel speed and how much touching ore slows it
    float explosionRadius = 0;  // in steps of the explosion's sampling grid

    // World units of one step of explosionRadius (the grid step of the ground blast).
    static constexpr float kExplosionStep = 0.2f;

    bool operator==(const DrillStats&) const = default;
};

}  // namespace drill
