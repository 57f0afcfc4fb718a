#pragma once
// The ore's section of the layout file: the spawn strip, the lifetime timer beside the drill,
// the ore tally and the money screen (designer data, read at start-up; a missing field keeps the
// value below).

#include <glm/glm.hpp>

#include "data/config/ConfigReader.h"
#include "framework/ScreenRect.h"

namespace drill {

struct MiningLayout {
    struct Ore {
        // The spawn strip: the left end's y is the top line and its z the plane of every piece;
        // of the right end only x counts.
        glm::vec3 left{-4.0f, -3.0f, 0.0f};
        glm::vec3 right{4.0f, -3.0f, 0.0f};
    } ore;
    struct LifeTimer {
        glm::vec3 offset{0.9f, 0.9f, 0.0f};  // from the drill, world units
        float size = 110.0f;                 // screen pixels at the reference resolution
        glm::vec3 background{0.1f, 0.1f, 0.12f};
        glm::vec3 fill{0.35f, 0.9f, 0.45f};
    } lifeTimer;
    // The ore tally: a sheet in the middle of the screen with one row per ore kind.
    struct Tally {
        ScreenRect sheet{90.0f, 250.0f, 900.0f, 1420.0f};
        float titleFontSize = 64.0f;
        float firstRowTop = 170.0f;  // inside the sheet
        float rowHeight = 130.0f;
        float rowGap = 14.0f;
        float rowInset = 40.0f;  // from the sheet's sides
        float iconSize = 100.0f;
        float fontSize = 54.0f;
        ScreenRect ok{290.0f, 1250.0f, 320.0f, 130.0f};  // inside the sheet
        ScreenRect cross{800.0f, 20.0f, 80.0f, 80.0f};   // inside the sheet
        glm::vec3 sheetColor{0.16f, 0.12f, 0.1f};
        glm::vec3 rowColor{0.3f, 0.23f, 0.18f};
        glm::vec3 textColor{1.0f, 0.95f, 0.85f};
        glm::vec3 okColor{0.35f, 0.75f, 0.3f};
    } tally;
    // The money counter in the top corner and the reward labels that fly into it.
    struct Money {
        ScreenRect icon{650.0f, 60.0f, 90.0f, 90.0f};
        ScreenRect label{750.0f, 55.0f, 300.0f, 100.0f};
        float fontSize = 64.0f;
        glm::vec3 textColor{1.0f, 0.95f, 0.6f};
        float rewardSpawnX = 540.0f;  // where reward labels appear, screen pixels
        float rewardSpawnY = 640.0f;
        ScreenRect rewardLabel{0.0f, 0.0f, 320.0f, 100.0f};
        float rewardFontSize = 60.0f;
        glm::vec3 rewardColor{1.0f, 0.9f, 0.3f};
    } money;
};

// Reads "ore", "lifeTimer", "tally" and "money" from the layout file's top-level object.
void readMiningLayout(ConfigReader::Object& o, MiningLayout& l);

}  // namespace drill
