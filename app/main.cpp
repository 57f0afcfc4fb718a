// The drill game's entry point: the command line, then a window or the headless runner.

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/PrintSave.h"
#include "app/sim/Simulation.h"
#ifdef DRILL_HAS_WINDOW
#include "app/WindowRunner.h"
#endif

int main(int argc, char** argv) {
    using namespace drill;
#ifdef SIGXFSZ
    // A write past the file size limit (ulimit -f) fails with an error the store reports and
    // retries, instead of killing the game with the progress of the dig.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    const ParsedCommandLine parsed = parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const AppOptions& options = *parsed.options;

    try {
        if (options.printSave) return printSave(options, std::cout);
        if (options.simulate) return runSimulation(options, "/proc/self/exe");

        HeadlessRun run;
        run.seconds = options.seconds;
        if (!options.scenario.empty()) run.scenario = ScenarioScript::load(options.scenario);
        if (options.headless) {
            GameSession session(options);
            return runHeadless(session, run);
        }
#ifdef DRILL_HAS_WINDOW
        return runWindow(options, run);
#else
        std::fprintf(stderr, "drill: this build has no window; run it with --headless\n");
        return 1;
#endif
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drill: %s\n", e.what());
        return 1;
    }
}
