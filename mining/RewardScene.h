#pragma once
// The default scene's part for the end of a dig: the ore tally screen, the money screen, the
// flying reward label template and the systems that drive them.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace drill {

struct GameConfig;
struct MiningLayout;

struct RewardSceneStates {
    engine::GameObject* tapToPlay = nullptr;  // the start of every dig: the reward is paid here
    engine::GameObject* game = nullptr;       // the dig itself: the tally counts here
    engine::GameObject* templates = nullptr;  // the inactive holder of templates
};

void buildRewardScene(engine::Scene& scene, const GameConfig& config, const MiningLayout& layout,
                      const RewardSceneStates& states);

}  // namespace drill
