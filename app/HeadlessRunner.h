#pragma once
// Runs the game with no window at a fixed step, optionally driven by a scenario script.

#include <optional>

#include <glm/glm.hpp>

#include "app/ScenarioScript.h"

namespace drill {

class GameSession;

struct HeadlessRun {
    std::optional<double> seconds;  // run length; default: the scenario's, plus a second
    std::optional<ScenarioScript> scenario;
};

// Returns the process exit code.
int runHeadless(GameSession& session, const HeadlessRun& run);

// A world point on the plane z = 0 in screen pixels, through the main camera as it is now.
glm::vec2 worldToScreen(GameSession& session, glm::vec3 world);

// The scenario player's hooks on a live session (shared with the window's screenshot mode).
class ScenarioPlayer;
ScenarioPlayer makeScenarioPlayer(GameSession& session, ScenarioScript script);

}  // namespace drill
