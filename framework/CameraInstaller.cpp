/*
 * Keeps a design value for each collected camera and derives the fitted value from it whenever the
 * screen size changes. Process() fills fovDictionary, AddCamera() can extend it later, and
 * Resize() writes to the cameras while leaving the stored values alone. update() compares the
 * screen with fittedTo_ to decide when to fit again. With scaleFOV off, no camera is collected or
 * changed.
 */
#include "framework/CameraInstaller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace drill {

// Resize() chooses the property to write by the camera's mode at that moment, so a collected
// camera has to keep its projection for the stored value to stay meaningful.
float CameraInstaller::DesignValue(const engine::Camera& camera) {
    return camera.orthographic() ? camera.orthographicSize() : camera.fieldOfView();
}

float CameraInstaller::FitValue(float v, float ratio, float aspect) {
    // Wider than the reference: the reference's height fills the screen's, centred, and the
    // world goes on at both sides. Keeping the width there would crop the reference view at
    // top and bottom, out of the frame the screens are laid out in.
    if (aspect > ratio) return v;
    // Goes from the vertical half angle to the horizontal one at the reference ratio, then back to
    // a vertical one at the screen's aspect. With v 60, ratio 0.5625 and aspect 0.45, tan 30 is
    // 0.577, times 0.5625 is 0.325, divided by 0.45 is 0.722, and the result is about 71.6
    // degrees. When aspect equals ratio, v comes back.
    const float h = std::atan(ratio * std::tan(v * 0.0174532924f * 0.5f));
    const float hv = std::atan(std::tan(h) / aspect);
    return 2.0f * hv * 57.29578f;
}

void CameraInstaller::Process() {
    if (!scaleFOV) return;
    const std::vector<engine::Camera*> set =
        allCameras ? scene().findObjectsOfType<engine::Camera>()
                   : std::vector<engine::Camera*>(cameras.begin(), cameras.end());
    fovDictionary.clear();
    for (std::size_t i = 0; i < set.size(); ++i) {
        engine::Camera* camera = set[i];
        if (!camera)
            throw std::runtime_error("CameraInstaller on '" + gameObject().path() + "': cameras[" +
                                     std::to_string(i) + "] is empty");
        if (Collected(camera))
            throw std::runtime_error("CameraInstaller on '" + gameObject().path() +
                                     "': the camera on '" + camera->gameObject().path() +
                                     "' is listed twice");
        fovDictionary.emplace_back(camera, DesignValue(*camera));
    }
    Resize();
}

void CameraInstaller::Resize() {
    engine::Log& log = engine().log();
    if (!scaleFOV) {
        log.info("Resize is disabled in Installer's settings");
        return;
    }
    const engine::ScreenSize screen = engine().screen();
    // Stored before the checks below, so a screen that cannot be fitted is warned about once and
    // not again by update() on every frame.
    fittedTo_ = screen;
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    const float target = targetResolution.x / targetResolution.y;
    float ratio = target;
    // With the default bounds of 0 and 1, a 1080x1920 reference keeps its ratio of 0.5625, while a
    // 1920x1080 one, about 1.78, is lowered to 1.
    if (clampAspectRatio) {
        if (target < screenRatioClamp.x)
            ratio = screenRatioClamp.x;
        else if (target > screenRatioClamp.y)
            ratio = screenRatioClamp.y;
    }
    log.info(fmt::format("Current screen size is {0}x{1}. Aspect ratio is {2}", screen.width,
                         screen.height, aspect));
    // A degenerate screen or reference would write NaN or infinity into every camera.
    if (!(aspect > 0.0f) || !std::isfinite(aspect) || !(ratio > 0.0f) || !std::isfinite(ratio)) {
        log.warning(fmt::format(
            "CameraInstaller on '{}': cannot fit the cameras to a {}x{} screen with reference "
            "{}x{}; they keep their field of view",
            gameObject().path(), screen.width, screen.height, targetResolution.x,
            targetResolution.y));
        return;
    }
    for (auto& [camera, v] : fovDictionary) {
        if (!camera) continue;
        const float result = FitValue(v, ratio, aspect);
        if (camera->orthographic())
            camera->setOrthographicSize(result);
        else
            camera->setFieldOfView(result);
    }
}

void CameraInstaller::update() {
    if (!scaleFOV || fovDictionary.empty()) return;
    const engine::ScreenSize screen = engine().screen();
    if (screen.width != fittedTo_.width || screen.height != fittedTo_.height) Resize();
}

void CameraInstaller::AddCamera(engine::Camera* camera, bool autoResize) {
    if (!scaleFOV || !camera) return;
    // A collected camera may already hold a fitted value, and a second entry would store that as
    // its design value.
    if (Collected(camera)) {
        engine().log().info("Camera was already added");
        return;
    }
    fovDictionary.emplace_back(camera, DesignValue(*camera));
    // Without autoResize the camera keeps its own value until the next Resize(), so several
    // cameras can be added and fitted together.
    if (autoResize) Resize();
}

bool CameraInstaller::Collected(const engine::Camera* camera) const {
    return std::any_of(fovDictionary.begin(), fovDictionary.end(),
                       [camera](const auto& entry) { return entry.first.get() == camera; });
}

}  // namespace drill
