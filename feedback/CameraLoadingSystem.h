#pragma once
// Publishes the rendering camera and the virtual camera in GameData at loading. Must be
// initialised before every system that reads them.

#include "framework/GameSystem.h"

namespace drill {

class CameraLoadingSystem : public GameSystem {
public:
    // Throws when a marker or the camera beside it is missing: nothing can be drawn without.
    void OnInit() override;
};

}  // namespace drill
