#pragma once
// The feedback part of the default scene: the cameras, the analytics, vibration, sound and settings
// systems and the settings screen.

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class PreferenceStore;
class Scene;
class Transform;
}  // namespace engine

namespace drill {

class CameraInstaller;
struct CameraLayout;
struct FeedbackLayout;

// "Main Camera", the rendering camera, where the rig will bring it for a drill at drillStart;
// the installer scales its field of view to the screen.
void buildMainCamera(engine::Scene& scene, const CameraLayout& layout, glm::vec3 drillStart,
                     CameraInstaller& installer);
// "Virtual Camera": the rig that follows the drill down and drives the rendering camera.
void buildVirtualCamera(engine::Scene& scene, const CameraLayout& layout, glm::vec3 drillStart,
                        engine::Transform& drill);

// Under the loading state, before the tutorial's systems: analytics must hear the tutorial's
// start. The store keeps the sound setting.
void addFeedbackSystems(engine::Scene& scene, engine::GameObject& loadingState,
                        engine::PreferenceStore* store);
// "Canvas/SettingsUI": built after the other screens, so its buttons lie over a full-screen
// tap area.
void buildSettingsScreen(engine::Scene& scene, const FeedbackLayout& layout);

}  // namespace drill
