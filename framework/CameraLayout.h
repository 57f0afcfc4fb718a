#pragma once
// The camera's section of the layout file: how the scene is framed, and the reference resolution
// every screen is composed for.

#include <glm/glm.hpp>

#include "data/config/ConfigReader.h"

namespace drill {

struct CameraLayout {
    struct Camera {
        float fieldOfView = 60.0f;  // vertical, degrees, at the reference resolution
        float distance = 20.0f;     // in front of the ground, along -z
        float belowDrill = 3.0f;    // the view's centre lies this far below the drill
        float damping = 0.15f;      // seconds for the follow gap to shrink to about a third
        glm::vec3 background{0.52f, 0.74f, 0.92f};
        float referenceWidth = 1080.0f;  // the resolution the scene was composed for
        float referenceHeight = 1920.0f;
    } camera;
};

// Reads "camera" from the layout file's top-level object.
void readCameraLayout(ConfigReader::Object& o, CameraLayout& l);

}  // namespace drill
