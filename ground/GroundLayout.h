#pragma once
// The ground's section of the layout file: the ground section, the drill, the path brush and the
// triggers of the route (designer data, read at start-up; a missing field keeps the value below).

#include <glm/glm.hpp>

#include "data/config/ConfigReader.h"

namespace drill {

struct GroundLayout {
    struct Ground {
        float width = 16.0f;  // the section spans x in [-width/2, width/2]
        float depth = 64.0f;  // and y in [-depth, 0]
        float cell = 0.1f;    // vertices lie no further apart than this
        float z = 0.5f;       // the face lies just behind the drill's plane
        glm::vec3 color{0.55f, 0.36f, 0.22f};
    } ground;
    struct Drill {
        glm::vec3 start{0.0f, -1.0f, 0.0f};
        float bodyRadius = 0.3f;  // the capsule that touches path points and ore
        float bodyHeight = 1.2f;
        float miningCircleRadius = 0.45f;  // the width of the tunnel is twice this
        glm::vec3 explosionCenter{0.0f};   // of the blast sphere, from the drill's origin
    } drill;
    float brushRadius = 0.2f;       // the path brush
    float brushSpacing = 0.1f;      // between the sample points of the brush and the mining circle
    float pathPointRadius = 0.25f;  // the trigger of a path point
    float cursorMarkerRadius = 0.3f;  // the trigger of the cursor marker
};

// Reads "ground", "drill", "brushRadius", "brushSpacing", "pathPointRadius" and
// "cursorMarkerRadius" from the layout file's top-level object.
void readGroundLayout(ConfigReader::Object& o, GroundLayout& l);

}  // namespace drill
