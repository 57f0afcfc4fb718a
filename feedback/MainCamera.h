#pragma once
// Marks the object of the scene's rendering camera.

#include "engine/core/Component.h"

namespace drill {

class MainCamera : public engine::Cloneable<MainCamera> {};

}  // namespace drill
