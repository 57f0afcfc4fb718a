#pragma once
// Small helpers: a component reference with a scene fallback, names of game states, and a random
// value from a (minimum, maximum) pair.

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "framework/GameStateID.h"

namespace drill {

class TolvaneExtensions {
public:
    // field when it refers to a live component, else the first active T in the scene (or
    // nullptr). field must be null or point to a component that has not been freed.
    template <class T>
    static T* FindOrUse(T* field, const engine::Scene& scene) {
        if (field && field->alive()) return field;
        return scene.findObjectOfType<T>();
    }

    // The enumerator's name, or nothing for a value without one.
    static std::optional<std::string> GetName(GameStateID value);
    static std::vector<std::optional<std::string>> GetNames(const std::vector<GameStateID>& values);

    // Uniform in [minmax.x, minmax.y], both ends included.
    static float FromMinMax(glm::vec2 minmax, engine::Random& random);
};

}  // namespace drill
