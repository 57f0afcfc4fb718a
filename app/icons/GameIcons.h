#pragma once
// The game's icons, drawn by code at start-up and added to the sprite sheet under the names
// the screens use: "money", "drill", "finger", "cross", "settings", "haptic_on", "haptic_off",
// "upgrade_lifetime", "upgrade_mining", "upgrade_explosion_radius", and one shape per ore kind
// ("ore_coal" ... "ore_diamond") drawn in light greys, so the image's colour gives the kind its
// colour.

#include "engine/render/SpriteSheet.h"

namespace drill::icons {

void addGameIcons(engine::SpriteSheet& sheet, int size = 160);

}  // namespace drill::icons
