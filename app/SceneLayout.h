#pragma once
// Where things stand in the default scene and how big they are: designer data, read from
// assets/default_scene.json at start-up (a missing field keeps the value below).

#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace drill {

// A widget's rectangle in pixels of the reference screen, relative to its parent widget.
struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct SceneLayout {
    struct Ground {
        float width = 16.0f;  // the section spans x in [-width/2, width/2]
        float depth = 64.0f;  // and y in [-depth, 0]
        float cell = 0.1f;    // vertices lie no further apart than this
        float z = 0.5f;       // the face lies just behind the drill's plane
        glm::vec3 color{0.55f, 0.36f, 0.22f};
    } ground;
    struct Drill {
        glm::vec3 start{0.0f, -1.0f, 0.0f};
        float bodyRadius = 0.3f;  // the capsule that touches path points and ore
        float bodyHeight = 1.2f;
        float miningCircleRadius = 0.45f;  // the width of the tunnel is twice this
        glm::vec3 explosionCenter{0.0f};   // of the blast sphere, from the drill's origin
    } drill;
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
    float brushRadius = 0.2f;       // the path brush
    float brushSpacing = 0.1f;      // between the sample points of the brush and the mining circle
    float pathPointRadius = 0.25f;  // the trigger of a path point
    float cursorMarkerRadius = 0.3f;  // the trigger of the cursor marker
    struct Camera {
        float fieldOfView = 60.0f;  // vertical, degrees, at the reference resolution
        float distance = 20.0f;     // in front of the ground, along -z
        float belowDrill = 3.0f;    // the view's centre lies this far below the drill
        float damping = 0.15f;      // seconds for the follow gap to shrink to about a third
        glm::vec3 background{0.52f, 0.74f, 0.92f};
        float referenceWidth = 1080.0f;  // the resolution the scene was composed for
        float referenceHeight = 1920.0f;
    } camera;
    // The level flow: the first jump, the finish line and the screens between and during digs.
    struct Flow {
        glm::vec3 firstDigPoint{0.0f, -1.0f, 0.0f};  // where the jump into the ground lands
        float finishLineY = -58.0f;                  // the height of the finish line
        float finishLineThickness = 0.6f;
        glm::vec3 finishLineColor{0.95f, 0.95f, 0.95f};
        glm::vec3 panelColor{0.12f, 0.14f, 0.2f};
        glm::vec3 buttonColor{0.25f, 0.6f, 0.3f};
        glm::vec3 textColor{1.0f, 1.0f, 1.0f};
        glm::vec3 disabledMoneyColor{0.45f, 0.45f, 0.45f};
        ScreenRect upgradesPanel{40.0f, 1400.0f, 1000.0f, 440.0f};
        float upgradeButtonGap = 30.0f;  // between the three buy buttons, and around them
        ScreenRect tapLabel{140.0f, 1160.0f, 800.0f, 120.0f};
        ScreenRect finishPanel{140.0f, 640.0f, 800.0f, 560.0f};
        ScreenRect depthBar{40.0f, 260.0f, 56.0f, 900.0f};  // vertical, fills downwards
        ScreenRect depthText{20.0f, 170.0f, 200.0f, 80.0f};
    } flow;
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
    // Screen pixels at the reference resolution.
    struct Settings {
        float buttonSize = 150.0f;   // the settings button, in the top-left corner
        float margin = 40.0f;        // from the screen's edges
        float windowWidth = 460.0f;  // the panel under the button
        float windowHeight = 210.0f;
        float hapticSize = 150.0f;  // the vibration button in the panel
    } settings;
    struct TutorialHint {
        std::string text = "Draw the drill's path with your finger";
        float textTop = 450.0f;  // from the top of the screen
        float fontSize = 60.0f;
        float fingerSize = 200.0f;  // the finger picture, under the text
        float fingerTop = 700.0f;
        float fingerTravel = 260.0f;  // the finger draws a stroke this far down,
        float fingerSway = 90.0f;     // winding this far to each side,
        float fingerPeriod = 1.8f;    // in this many seconds, again and again
    } tutorialHint;
};

// Throws ConfigError naming the file, the field and what was expected.
SceneLayout loadSceneLayout(const std::string& path);
SceneLayout parseSceneLayout(const std::string& path, std::string_view text);

}  // namespace drill
