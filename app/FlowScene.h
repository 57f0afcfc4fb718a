#pragma once
// The level flow's part of the default scene: the finish line, the screens between and during
// digs (tap to play, upgrades, finish, depth meter) and the systems that drive them.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace drill {

struct SceneLayout;

// The finish line in the ground and the four screens under the canvas.
void buildFlowScene(engine::Scene& scene, const SceneLayout& layout);

// The tap-to-play state's systems: upgrades, then the launch.
void addUpgradeAndLaunchSystems(engine::Scene& scene, engine::GameObject& state,
                                const SceneLayout& layout);
// The game state's systems of the end of a dig: the finish line, the depth meter, the restart.
void addDigEndSystems(engine::Scene& scene, engine::GameObject& state);

}  // namespace drill
