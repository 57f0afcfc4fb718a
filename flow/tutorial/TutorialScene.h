#pragma once
// The tutorial part of the default scene: the tutorial's driver with its nodes, the system that
// starts it, and the drawing hint.

#include <vector>

namespace engine {
class GameObject;
class PreferenceStore;
class Scene;
}  // namespace engine

namespace drill {

struct CameraLayout;
struct TutorialLayout;
struct TutorialNodeAsset;

// Under the loading state, after the analytics system and before the last loading system.
void addTutorialSystems(engine::Scene& scene, engine::GameObject& loadingState,
                        const std::vector<TutorialNodeAsset>& nodes,
                        engine::PreferenceStore* store);
// "Canvas/TutorialUI": the hint takes no clicks, so every press reaches the game.
void buildTutorialScreen(engine::Scene& scene, const TutorialLayout& layout,
                         const CameraLayout& camera);

}  // namespace drill
