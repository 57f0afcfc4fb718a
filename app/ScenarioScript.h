#pragma once
// Scenario scripts for the headless runner: one command a line, '#' starts a comment.
//
//   wait 1.5                          let 1.5 s of game time pass
//   press screen 540 960              pointer down at a screen point (pixels, top-left origin)
//   press world 0 -3                  ... at a world point on the plane z = 0
//   move screen 540 1400 over 0.5     move in a straight line, one step a frame, over 0.5 s
//   move world 1 -6                   move at once
//   release                           pointer up where it is (or: release screen X Y)
//   click Canvas/Upgrades/Lifetime    click a widget by its object path
//
// World points are converted through the main camera in the frame the command runs.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace drill {

struct ScenarioCommand {
    enum class Kind { Wait, Press, Move, Release, Click };
    enum class Space { None, Screen, World };
    Kind kind = Kind::Wait;
    Space space = Space::None;
    glm::vec2 point{0.0f};
    float seconds = 0.0f;  // wait time, or the duration of a move
    std::string path;      // click target
    int line = 0;
};

struct ScenarioScript {
    // A wait or a move lasts at most an hour of game time, a whole script a day.
    static constexpr float kMaxStepSeconds = 3600.0f;
    static constexpr double kMaxTotalSeconds = 86400.0;
    // A script is a few hundred lines; a bigger file is not one.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    std::string fileName;
    std::vector<ScenarioCommand> commands;

    // Throws std::invalid_argument("FILE:LINE: reason") on the first line it cannot read.
    static ScenarioScript parse(const std::string& text, const std::string& fileName);
    static ScenarioScript load(const std::string& path);

    // Game time the script needs to run to its end.
    double duration() const;
};

}  // namespace drill
