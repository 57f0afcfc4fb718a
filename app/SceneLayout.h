#pragma once
// Where things stand in the default scene and how big they are: designer data, read from
// assets/default_scene.json at start-up (a missing field keeps the value its folder gives).
// Each subsystem folder owns its section of the file, its reader and its part of the scene; the
// layout is the sum of the sections, so `layout.flow` or `layout.drill` read as before, and a
// folder's builder takes only its own section.

#include <string>
#include <string_view>

#include "feedback/FeedbackLayout.h"
#include "flow/FlowLayout.h"
#include "flow/tutorial/TutorialLayout.h"
#include "framework/CameraLayout.h"
#include "ground/GroundLayout.h"
#include "mining/MiningLayout.h"

namespace drill {

struct SceneLayout : CameraLayout,
                     GroundLayout,
                     MiningLayout,
                     FlowLayout,
                     TutorialLayout,
                     FeedbackLayout {};

// Throws ConfigError naming the file, the field and what was expected.
SceneLayout loadSceneLayout(const std::string& path);
SceneLayout parseSceneLayout(const std::string& path, std::string_view text);

}  // namespace drill
