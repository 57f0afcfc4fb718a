#pragma once
// The ore and the end of a dig in the default scene: the ore templates (one per kind, coloured
// by kind), the flying ore and the destroy effect, the drill's blast sphere, the lifetime timer
// beside the drill, and the mining systems in their states.

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace drill {

class Drill;
struct GameConfig;
struct MiningLayout;

// Under the inactive templates holder; fills the configuration's template pointers.
void buildMiningTemplates(engine::Scene& scene, engine::GameObject& templates, GameConfig& config);

// levelStart is the state entered once at the start of every level (the ore is spawned there);
// dig is the state of the dig itself, entered after it. explosionCenter is the blast sphere's
// centre from the drill's origin; the blast throws debris in groundColor.
void buildMiningSystems(engine::Scene& scene, const MiningLayout& layout, glm::vec3 explosionCenter,
                        glm::vec3 groundColor, Drill& drill, engine::GameObject& levelStart,
                        engine::GameObject& dig);

}  // namespace drill
