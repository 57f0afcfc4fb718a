#pragma once
// The feedback part of the default scene: the analytics, vibration and settings systems and
// the settings screen.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace drill {

struct SceneLayout;

// Under the loading state, before the tutorial's systems: analytics must hear the tutorial's
// start.
void addFeedbackSystems(engine::Scene& scene, engine::GameObject& loadingState);
// "Canvas/SettingsUI": built after the other screens, so its buttons lie over a full-screen
// tap area.
void buildSettingsScreen(engine::Scene& scene, const SceneLayout& layout);

}  // namespace drill
