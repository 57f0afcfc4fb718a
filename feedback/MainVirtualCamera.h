#pragma once
// Marks the object of the scene's virtual camera, the one that follows the drill and shakes.

#include "engine/core/Component.h"

namespace drill {

class MainVirtualCamera : public engine::Cloneable<MainVirtualCamera> {};

}  // namespace drill
