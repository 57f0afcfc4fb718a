#pragma once
// The game's window icon, drawn by code: a drill biting into a round patch of earth.

#include "engine/render/Pixels.h"

namespace drill {

engine::Pixels windowIcon(int size = 64);

}  // namespace drill
