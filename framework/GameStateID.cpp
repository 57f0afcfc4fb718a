/*
 * Turns a state id into its name.
 */
#include "framework/GameStateID.h"

namespace drill {

const char* GameStateName(GameStateID id) {
    switch (id) {
        case GameStateID::Loading:
            return "Loading";
        case GameStateID::Menu:
            return "Menu";
        case GameStateID::Game:
            return "Game";
        case GameStateID::Pause:
            return "Pause";
        case GameStateID::Result:
            return "Result";
        case GameStateID::Shop:
            return "Shop";
        case GameStateID::Settings:
            return "Settings";
        case GameStateID::TapToPlay:
            return "TapToPlay";
        case GameStateID::Shared:
            return "Shared";
    }
    // Reached when the number matches no enumerator, for example 4 cast to GameStateID. A caller
    // must test for null before building a std::string from the result.
    return nullptr;
}

}  // namespace drill
