#pragma once
// The default scene, laid out in one readable place: which objects exist, which systems sit in
// which state and in what order, from the designer files.

namespace engine {
class PreferenceStore;
class Scene;
}  // namespace engine

namespace drill {

struct GameConfig;
struct SceneLayout;
struct DrillJumpingSettings;

struct SceneContext {
    GameConfig* config = nullptr;
    DrillJumpingSettings* jumping = nullptr;
    engine::PreferenceStore* store = nullptr;
    const SceneLayout* layout = nullptr;
};

void buildDefaultScene(engine::Scene& scene, const SceneContext& context);

}  // namespace drill
