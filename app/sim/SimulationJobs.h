#pragma once
// `--jobs K`: K seeds of the same simulation side by side, each in its own process.

#include <string>

#include "app/AppOptions.h"

namespace drill {

// Starts `programPath` once per seed (--seed, --seed + 1, ...) with its own folder under --out,
// waits for all of them and draws their spread. Returns 0 when every seed's run succeeded.
int runSimulationJobs(const AppOptions& options, const std::string& programPath);

}  // namespace drill
