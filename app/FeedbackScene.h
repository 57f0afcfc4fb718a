#pragma once
// The feedback part of the default scene: the analytics, vibration, sound and settings systems and
// the settings screen.

namespace engine {
class GameObject;
class PreferenceStore;
class Scene;
}  // namespace engine

namespace drill {

struct SceneLayout;

// Under the loading state, before the tutorial's systems: analytics must hear the tutorial's
// start. The store keeps the sound setting.
void addFeedbackSystems(engine::Scene& scene, engine::GameObject& loadingState,
                        engine::PreferenceStore* store);
// "Canvas/SettingsUI": built after the other screens, so its buttons lie over a full-screen
// tap area.
void buildSettingsScreen(engine::Scene& scene, const SceneLayout& layout);

}  // namespace drill
