#pragma once

#include "engine/core/Handle.h"
#include "framework/GameSystem.h"

namespace drill {

// A system bound to one screen: `screen` receives the registered screen of class T.
template <class T>
class GameSystemWithScreen : public GameSystem {
protected:
    engine::Handle<T> screen;

    void BindScreen(Injections& in) override { in.Field(screen); }
};

}  // namespace drill
