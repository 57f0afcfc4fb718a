#pragma once
// The lifetime timer that hangs beside the drill: a filled image showing the share of lifetime
// left (1 full, 0 empty).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Image;
}  // namespace engine

namespace drill {

class DrillLifeTimer : public engine::Component {
public:
    engine::Handle<engine::Image> fillImage;  // set by the scene builder
};

}  // namespace drill
