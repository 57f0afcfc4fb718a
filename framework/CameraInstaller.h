#pragma once
// Fits the cameras' field of view to the screen so that the game shows the same horizontal
// extent of the world as on the reference resolution, whatever the screen's proportions.
// Fitting always starts from the values stored when a camera was collected, so it never drifts.

#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "framework/Installer.h"

namespace engine {
class Camera;
}  // namespace engine

namespace drill {

class CameraInstaller : public Installer {
public:
    // Set by the scene builder.
    bool scaleFOV = false;
    bool allCameras = false;  // every camera in the scene instead of `cameras`
    bool clampAspectRatio = false;
    std::vector<engine::Handle<engine::Camera>> cameras;
    glm::vec2 targetResolution{1080.0f, 1920.0f};  // the resolution the scene was composed for
    // Bounds of the reference ratio when clampAspectRatio is on (I commonly use this for tablet
    // devices).
    glm::vec2 screenRatioClamp{0.0f, 1.0f};

    // Design-time value per camera: orthographic size, or vertical field of view in degrees.
    std::map<engine::Camera*, float> fovDictionary;

    int Order() const override { return 1000; }
    // Collects the cameras and fits them. A camera listed twice (or an empty slot) throws.
    void Process() override;
    // Fits every collected camera to the engine's current screen size.
    void Resize();
    void AddCamera(engine::Camera* camera, bool autoResize);

    // The fitted value for design-time value v: the reference ratio's horizontal extent shown
    // on a screen of the given aspect (width / height).
    static float FitValue(float v, float ratio, float aspect);

private:
    static float DesignValue(const engine::Camera& camera);
};

}  // namespace drill
