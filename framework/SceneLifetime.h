#pragma once
// Marks a root object made after start-up that lives as long as the scene (a helper made at its
// first use, such as the analytics helper): the level's restart, which clears what a dig made,
// leaves it.

#include "engine/core/Component.h"

namespace drill {

class SceneLifetime : public engine::Component {};

}  // namespace drill
