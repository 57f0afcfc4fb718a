#pragma once

#include "framework/GameSystem.h"

namespace drill {

// A system bound to one screen: `screen` receives the registered screen of class T.
template <class T>
class GameSystemWithScreen : public GameSystem {
protected:
    T* screen = nullptr;

    void BindScreen(Injections& in) override { in.Field(screen); }
};

}  // namespace drill
