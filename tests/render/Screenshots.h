#pragma once
// Screenshot tests: the real game played in an off-screen window (SDL's offscreen driver, no
// X server), its last frame written as a PNG under build/screenshots and read back, so a test
// can look for what a player would see. Skipped, with the reason, where no OpenGL context can
// be made.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "tests/support/GameFixture.h"

namespace testing_support {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    std::string path;

    glm::vec3 at(int x, int y) const;  // 0..255 per channel; outside reads black
    // The share of pixels in the (2r+1)^2 box around (x, y) that pass `test`.
    float share(glm::vec2 centre, int r, const std::function<bool(glm::vec3)>& test) const;
};

class ScreenshotFixture : public GameFixture {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;
    // Frames drawn before the one shot (the first drawn frame also builds what drawing needs).
    static constexpr int kDrawnFrames = 3;

    void SetUp() override;

    // Starts the game, plays the scenario (may be empty) and shoots the frame after `seconds`
    // of game time into <name>.png. `eachFrame` runs after every frame, `afterStart` once the
    // scene is built.
    Picture shoot(const std::string& name, const std::string& script, double seconds,
                  const std::function<void()>& eachFrame = {},
                  const std::function<void()>& afterStart = {});
    // Frames drawn besides the last ones, by game time (what the renderer keeps between
    // frames, the ground's cache, then has a past).
    std::function<bool(double seconds)> alsoDrawn;
    // A world point on the ground's face, in the picture's pixels, through the camera now.
    glm::vec2 onScreen(glm::vec3 world);
};

// Colours as a player would name them.
bool tunnelDark(glm::vec3 c);
bool earthBrown(glm::vec3 c);
bool skyBlue(glm::vec3 c);

}  // namespace testing_support
