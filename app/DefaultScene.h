#pragma once
// The default scene, laid out in one readable place: which objects exist, which systems sit in
// which state and in what order, from the designer files.

namespace engine {
class PreferenceStore;
class Scene;
}  // namespace engine

namespace drill {

struct GameConfig;
struct DrillJumpingSettings;

struct SceneContext {
    GameConfig* config = nullptr;
    DrillJumpingSettings* jumping = nullptr;
    engine::PreferenceStore* store = nullptr;
    // Size of a ground cell: the ground's vertices lie no further apart than this.
    float groundCell = 0.1f;
};

// Scene layout constants the scenarios and tests refer to.
struct DefaultSceneLayout {
    static constexpr float groundWidth = 16.0f;
    static constexpr float groundDepth = 64.0f;
    static constexpr float groundCell = 0.1f;  // the default; brushes sample at this spacing
    static constexpr float groundZ = 0.5f;     // the ground face lies just behind the drill's plane
    static constexpr float drillStartY = -1.0f;
    static constexpr float cameraDistance = 20.0f;
};

void buildDefaultScene(engine::Scene& scene, const SceneContext& context);

}  // namespace drill
