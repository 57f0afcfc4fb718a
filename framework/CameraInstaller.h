#pragma once
// Fits the cameras' field of view to the screen so that the reference view of the world fits
// inside the screen, centred, whatever the screen's proportions: on a screen narrower than the
// reference the same horizontal extent, on a wider one the same vertical extent. That is the
// frame the screens are laid out in (engine::CanvasScaler), so world and screens line up at any
// window size. The fit follows the screen when its size changes (a resize, full screen).
// Fitting always starts from the values stored when a camera was collected, so it never drifts.

#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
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

    // Design-time value per camera: orthographic size, or vertical field of view in degrees. A
    // camera destroyed since it was collected reads as null and is passed over.
    std::vector<std::pair<engine::Handle<engine::Camera>, float>> fovDictionary;

    int Order() const override { return 1000; }
    // Collects the cameras and fits them. A camera listed twice (or an empty slot) throws.
    void Process() override;
    // Fits every collected camera to the engine's current screen size.
    void Resize();
    void AddCamera(engine::Camera* camera, bool autoResize);

    // The fitted value for design-time value v: the reference ratio's horizontal extent shown
    // on a screen of the given aspect (width / height), or v itself on a screen wider than the
    // reference ratio.
    static float FitValue(float v, float ratio, float aspect);

    void update() override;

private:
    static float DesignValue(const engine::Camera& camera);
    bool Collected(const engine::Camera* camera) const;
    engine::ScreenSize fittedTo_{};
};

}  // namespace drill
