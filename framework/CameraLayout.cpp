/*
 * Reads the camera section of the layout file into a CameraLayout, with a bound passed along for
 * most numbers and the upper limit of the field of view tested afterwards.
 */
#include "framework/CameraLayout.h"

namespace drill {

void readCameraLayout(ConfigReader::Object& o, CameraLayout& l) {
    o.object("camera", [&](ConfigReader::Object& c) {
        c.number("fieldOfView", l.camera.fieldOfView, NumberBound::Positive);
        c.number("distance", l.camera.distance, NumberBound::Positive);
        c.number("belowDrill", l.camera.belowDrill);
        c.number("damping", l.camera.damping, NumberBound::NonNegative);
        c.vec3("background", l.camera.background, 0.0f, 1.0f);
        c.number("referenceWidth", l.camera.referenceWidth, NumberBound::Positive);
        c.number("referenceHeight", l.camera.referenceHeight, NumberBound::Positive);
    });
    // At 180 degrees the half angle is 90, where the tangent used in perspective has no finite
    // value.
    if (l.camera.fieldOfView >= 180.0f)
        o.fail("camera", "fieldOfView: expected a number of degrees below 180");
}

}  // namespace drill
