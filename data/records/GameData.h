#pragma once
// The state of the current scene run: scene references found at loading, the drill's start pose,
// the dig flags, the drawn path, the spawned ore and the ore counters. Created fresh at every
// start-up and never saved. Scene references are non-owning: the scene owns the objects.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "data/records/UpgradeData.h"
#include "data/records/UpgradeType.h"

namespace engine {
class Camera;
class VirtualCamera;
}  // namespace engine

namespace drill {

class Drill;
class DrawCircle;
class Mineable;
class MineableGround;
class PathPoint;

struct GameData {
    engine::Camera* mainCamera = nullptr;
    engine::VirtualCamera* mainVirtualCamera = nullptr;
    Drill* drill = nullptr;
    glm::vec3 drillInitPoint{0.0f};
    // All four components zero (not the identity) until the drill loading stores the real pose.
    glm::quat drillInitRotation{0.0f, 0.0f, 0.0f, 0.0f};
    bool drillExploded = false;
    bool finishReached = false;
    float speedPercentModifier = 100;    // percent of the drill's normal speed
    std::vector<PathPoint*> pathPoints;  // in drawing order; a point's Id is its index
    DrawCircle* drawCircle = nullptr;
    DrawCircle* mineDrawCircle = nullptr;  // kept for reference; digging uses the drill's own
    std::vector<Mineable*> mineables;      // spawn order, top to bottom
    std::vector<MineableGround*> groundSections;
    // Copies of the configuration's three tables, filled by the upgrades system at init.
    std::map<UpgradeType, std::vector<UpgradeData>> upgrades;
    // Pieces mined in this dig, indexed like GameConfig::mineables; absent until the tally
    // system creates it.
    std::optional<std::vector<std::int32_t>> minedOre;
};

}  // namespace drill
