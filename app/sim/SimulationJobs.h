#pragma once
// `--jobs K`: K seeds of the same simulation side by side, each in its own process.

#include <cstddef>
#include <string>

#include "app/AppOptions.h"

namespace drill {

// Starts `programPath` once per seed (--seed, --seed + 1, ...) with its own folder under --out,
// waits for all of them and draws their spread. Returns 0 when every seed's run succeeded.
// At most maxParallelJobs() of them run at a time. A SIGINT or SIGTERM stops every seed
// (each removes its record folder) before this returns 128 + the signal.
int runSimulationJobs(const AppOptions& options, const std::string& programPath);

// Processes run at once: one a hardware thread.
std::size_t maxParallelJobs();

}  // namespace drill
