#pragma once
// `drill --simulate N`: the balancing bot plays N digs headless on a fresh record (or on a copy
// of the record in --data-dir) and writes, into the --out folder:
//   digs.csv     one line per dig: depth, pieces per ore kind, money earned and after, levels,
//                game seconds (the same bytes for the same seed and options)
//   timing.csv   wall milliseconds and resident memory per dig
//   economy.png, economy.svg   money, depth and upgrade levels over the digs
//   summary.txt  what the terminal shows at the end
//   game.log     the game's own log of the run
// With --jobs K, K seeds from --seed on play side by side as separate processes, each in its
// own seed-S folder, and spread.png / spread.svg show them together.

#include <string>

#include "app/AppOptions.h"

namespace drill {

// Returns the process exit code: 0 when every dig was played and checked with no error line.
int runSimulation(const AppOptions& options, const std::string& programPath);

}  // namespace drill
