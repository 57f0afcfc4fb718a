#pragma once
// The default scene, laid out in one readable place: which objects exist, which systems sit in
// which state and in what order, from the designer files.

#include <vector>

namespace engine {
class PreferenceStore;
class Scene;
}  // namespace engine

namespace drill {

struct GameConfig;
struct SceneLayout;
struct DrillJumpingSettings;
struct TutorialNodeAsset;

struct SceneContext {
    GameConfig* config = nullptr;
    DrillJumpingSettings* jumping = nullptr;
    engine::PreferenceStore* store = nullptr;
    const SceneLayout* layout = nullptr;
    const std::vector<TutorialNodeAsset>* tutorial = nullptr;  // none: no tutorial nodes
};

void buildDefaultScene(engine::Scene& scene, const SceneContext& context);

}  // namespace drill
