#pragma once

namespace drill {

// The drill's statistics. The configuration's base values are copied into the player record at
// the first loading; the drill then holds the player's instance, so upgrades act at once.
struct DrillStats {
    float lifetime = 0;         // seconds the drill lives once launched
    float damage = 0;           // sets the travel speed and how much touching ore slows it
    float explosionRadius = 0;  // in steps of the explosion's sampling grid

    bool operator==(const DrillStats&) const = default;
};

}  // namespace drill
