#pragma once
// The designers' tuning sheet, read from assets/game_config.json at start-up; systems only read
// it. The members hold the initial values of a new configuration; the template pointers are
// filled in by the app when it builds the scene.

#include <cstdint>
#include <string>
#include <vector>

#include "data/config/MineableTemplate.h"
#include "data/records/DrillStats.h"
#include "data/records/UpgradeData.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace drill {

class MinedOre;
class PathPoint;

struct GameConfig {
    std::uint32_t GroundRaycastLayer = 0;                   // layer mask of the ground ray casts
    std::string MineableGroundTag;                          // tag of the diggable ground meshes
    engine::Handle<engine::GameObject> MineableDestroyVfx;  // effect template
    float FirstDrillJumpPower = 2;
    float FirstDrillJumpTime = 1;

    // Debug
    bool DisableTutorial = false;  // read by nothing

    // Mineable Generation
    float MinMineableSize = 0.5f;
    float MaxMineableSize = 1;
    float MinMineableGap = 0;
    float MaxMineableGap = 0;
    float MaxMineableDepth = -50;  // a height: negative is below the surface

    // Camera Shake
    float CameraShakeIntensity = 1;
    float CameraShakeTime = 0.5f;
    // How fast the shake runs, a multiple of the camera noise's own speed.
    float CameraShakeFrequency = 1;

    float MinDistanceBetweenPathPoints = 0.3f;
    float DrillRotateSpeed = 200;  // degrees per second

    // Drill Stats
    DrillStats baseDrillStats;  // never changed at run time
    std::vector<UpgradeData> lifetimeUpgrades;
    std::vector<UpgradeData> miningUpgrades;
    std::vector<UpgradeData> explosionRadiusUpgrades;

    // Other
    engine::Handle<PathPoint> PathPointPrefab;
    engine::Handle<MinedOre> MinedOrePrefab;
    std::int32_t MinedOreCount = 3;
    // One template per ore kind, shallowest band first; an index here is the index of the kind's
    // counter in GameData::minedOre.
    std::vector<MineableTemplate> mineables;
};

}  // namespace drill
