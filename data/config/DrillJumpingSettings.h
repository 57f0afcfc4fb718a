#pragma once

#include <glm/vec3.hpp>

namespace drill {

// The drill-jumping system's numbers, read from assets/drill_jumping.json.
struct DrillJumpingSettings {
    float JumpForce = 80;                            // push away from the contact point
    float SideForce = 100;                           // random push along world x
    float AngularPushForce = 200;                    // random torque about world z
    glm::vec3 CenterOfMassPoint{0.0f, -1.0f, 0.0f};  // in the drill body's local coordinates
    bool DebugMode = false;
    float MassMoveKoef = 1;
    bool PrintCenterOfMassPosition = true;
};

}  // namespace drill
