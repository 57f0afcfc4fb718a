#pragma once
// The restart after the ore tally: puts the drill back at its start, clears the dig's flags,
// destroys what the dig left in the scene (ore pieces, path points, flying ore, effects), resets
// the ground's paint and returns to the tap-to-play state. The scene is not reloaded.
//
// What the dig left: every root object that was not in the scene when this system started up,
// which it does last in its state, after the state's other systems. A system that makes a root
// object during a dig and keeps it beyond the restart must make it in its start-up instead, or
// hang it under an object that exists from the start.

#include <unordered_set>

#include "framework/GameSystem.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace drill {

class GameRestartSystem : public GameSystem {
public:
    void OnInit() override;

    void Restart();

private:
    void DestroyLevelObjects();

    std::unordered_set<const engine::GameObject*> startUpRoots;
};

}  // namespace drill
