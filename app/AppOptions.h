#pragma once
// What the command line asks of a run.

#include <cstdint>
#include <optional>
#include <string>

#include "app/sim/SimulationOptions.h"

namespace drill {

struct AppOptions {
    bool headless = false;
    std::optional<double> seconds;  // game time to run (headless) or before the screenshot
    std::uint64_t seed = 1;
    std::string scenario;
    int width = 1080;  // the virtual screen (headless) in pixels
    int height = 1920;
    bool sizeGiven = false;
    std::string dataDir;  // empty: the user's data folder
    std::string assetsDir;
    bool printSave = false;
    std::string screenshot;
    std::optional<SimulationOptions> simulate;  // --simulate N: the balancing bot
};

// Parses argv. Returns the options, or an exit code when the run should end now (0 after
// --help; 2 after a bad option, with a one-line message on standard error).
struct ParsedCommandLine {
    std::optional<AppOptions> options;
    int exitCode = 0;
};
ParsedCommandLine parseCommandLine(int argc, char** argv);

}  // namespace drill
