#pragma once
// The level flow's part of the default scene: the finish line, the screens between and during
// digs (tap to play, upgrades, finish, depth meter) and the systems that drive them.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace drill {

struct FlowLayout;

// The finish line across the ground (groundWidth wide) and the four screens under the canvas.
void buildFlowScene(engine::Scene& scene, const FlowLayout& layout, float groundWidth);

// The tap-to-play state's systems: upgrades, then the launch.
void addUpgradeAndLaunchSystems(engine::Scene& scene, engine::GameObject& state,
                                const FlowLayout& layout);
// The game state's systems of the end of a dig: the finish line and the depth meter.
void addDigEndSystems(engine::Scene& scene, engine::GameObject& state);
// The restart, the last system of the game state: it takes the scene's objects as they are once
// every system of the state has started up, and clears everything newer at each restart.
void addRestartSystem(engine::Scene& scene, engine::GameObject& state);

}  // namespace drill
