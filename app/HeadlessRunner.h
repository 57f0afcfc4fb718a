#pragma once
// Runs the game with no window at a fixed step, optionally driven by a scenario script.

#include <optional>

#include "app/ScenarioScript.h"

namespace drill {

class GameSession;

struct HeadlessRun {
    std::optional<double> seconds;  // run length; default: the scenario's, plus a second
    std::optional<ScenarioScript> scenario;
};

// Returns the process exit code.
int runHeadless(GameSession& session, const HeadlessRun& run);

// The scenario player's hooks on a live session (shared with the window's screenshot mode).
class ScenarioPlayer;
ScenarioPlayer makeScenarioPlayer(GameSession& session, ScenarioScript script);

}  // namespace drill
