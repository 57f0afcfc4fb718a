#pragma once
// The state of the current scene run: scene references found at loading, the drill's start pose,
// the dig flags, the drawn path, the spawned ore and the ore counters. Created fresh at every
// start-up and never saved. Scene references are non-owning handles: the scene owns the objects,
// and a reference to one that was destroyed reads as null.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "data/records/UpgradeData.h"
#include "data/records/UpgradeType.h"
#include "engine/core/Handle.h"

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
    engine::Handle<engine::Camera> mainCamera;
    engine::Handle<engine::VirtualCamera> mainVirtualCamera;
    engine::Handle<Drill> drill;
    glm::vec3 drillInitPoint{0.0f};
    // All four components zero (not the identity) until the drill loading stores the real pose.
    glm::quat drillInitRotation{0.0f, 0.0f, 0.0f, 0.0f};
    bool drillExploded = false;
    bool finishReached = false;
    float speedPercentModifier = 100;                   // percent of the drill's normal speed
    std::vector<engine::Handle<PathPoint>> pathPoints;  // in drawing order; Id is the index
    engine::Handle<DrawCircle> drawCircle;
    engine::Handle<DrawCircle> mineDrawCircle;  // kept for reference; digging uses the drill's
    std::vector<engine::Handle<Mineable>> mineables;  // spawn order, top to bottom
    std::vector<engine::Handle<MineableGround>> groundSections;
    // Copies of the configuration's three tables, filled by the upgrades system at init.
    std::map<UpgradeType, std::vector<UpgradeData>> upgrades;
    // Pieces mined in this dig, indexed like GameConfig::mineables; absent until the tally
    // system creates it.
    std::optional<std::vector<std::int32_t>> minedOre;
};

}  // namespace drill
