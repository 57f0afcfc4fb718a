#pragma once
// The game's icons, drawn by code at start-up and added to the sprite sheet under the names
// the screens use: "money", "drill", "finger", "cross", "settings", "haptic_on", "haptic_off",
// "upgrade_lifetime", "upgrade_mining", "upgrade_explosion_radius", and one shape per ore kind
// ("ore_coal" ... "ore_diamond") drawn in light greys, so the image's colour gives the kind its
// colour; `oreColors` (icon name to colour, e.g. from the ore templates) colours them already.

#include <map>
#include <string>

#include <glm/glm.hpp>

#include "data/config/GameConfig.h"
#include "engine/render/SpriteSheet.h"

namespace drill::icons {

void addGameIcons(engine::SpriteSheet& sheet, int size = 160,
                  const std::map<std::string, glm::vec3>& oreColors = {});
// The icons at their usual size, the ore coloured as the ore templates say.
void addGameIcons(engine::SpriteSheet& sheet, const GameConfig& config);

}  // namespace drill::icons
