#pragma once

#include <cstdint>

namespace drill {

enum class GameStateID : int32_t {
    Loading = 0,
    Menu = 1,
    Game = 2,
    Pause = 3,
    Result = 10,
    Shop = 20,
    Settings = 30,
    TapToPlay = 40,
    Shared = 50
};

// The enumerator's name ("TapToPlay"), or nullptr for a value that has no name.
const char* GameStateName(GameStateID id);

}  // namespace drill
