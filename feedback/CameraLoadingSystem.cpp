/*
 * Finds the scene's two camera markers and publishes the components beside them in GameData, from
 * which CameraShakeSystem, for one, takes the virtual camera.
 */
#include "feedback/CameraLoadingSystem.h"

#include <stdexcept>

#include "data/records/GameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "feedback/MainCamera.h"
#include "feedback/MainVirtualCamera.h"

namespace drill {

namespace {

template <class Marker, class Found>
Found* findBeside(engine::Scene& scene, const char* marker, const char* found) {
    // The marker type does the searching; the two strings only word the error messages.
    Marker* m = scene.findObjectOfType<Marker>();
    if (!m)
        throw std::runtime_error(std::string("CameraLoadingSystem: the scene has no active ") +
                                 marker);
    // The type of m depends on a template parameter, so the template keyword is needed for the
    // angle bracket to parse as an argument list.
    Found* f = m->gameObject().template getComponent<Found>();
    if (!f)
        throw std::runtime_error(std::string("CameraLoadingSystem: the ") + marker + " on '" +
                                 m->gameObject().path() + "' has no " + found + " beside it");
    return f;
}

}  // namespace

void CameraLoadingSystem::OnInit() {
    game->mainCamera = findBeside<MainCamera, engine::Camera>(scene(), "MainCamera", "Camera");
    game->mainVirtualCamera = findBeside<MainVirtualCamera, engine::VirtualCamera>(
        scene(), "MainVirtualCamera", "VirtualCamera");
}

}  // namespace drill
