/*
 * Looks up names for game state values, singly or as a list, and draws a random float between a
 * vector's two components.
 */
#include "framework/TolvaneExtensions.h"

namespace drill {

std::optional<std::string> TolvaneExtensions::GetName(GameStateID value) {
    if (const char* name = GameStateName(value)) return std::string(name);
    return std::nullopt;
}

// A value without a name keeps its slot as nullopt, so names[i] belongs to values[i].
std::vector<std::optional<std::string>> TolvaneExtensions::GetNames(
    const std::vector<GameStateID>& values) {
    std::vector<std::optional<std::string>> names;
    names.reserve(values.size());
    for (GameStateID v : values) names.push_back(GetName(v));
    return names;
}

float TolvaneExtensions::FromMinMax(glm::vec2 minmax, engine::Random& random) {
    return random.range(minmax.x, minmax.y);
}

}  // namespace drill
