#pragma once
// One ore template of the configuration: the designer's numbers from the configuration file, and
// the template object the app builds from them.

#include <string>

#include <glm/vec3.hpp>

#include "data/records/MineableType.h"
#include "engine/core/Handle.h"

namespace drill {

class Mineable;

struct MineableTemplate {
    MineableType Type = MineableType::Coal;
    float Reward = 0;       // money per collected piece
    float Health = 0;       // hit points of a fresh piece
    std::string Icon;       // name of the icon picture shown on the tally screen
    glm::vec3 Color{1.0f};  // colour of the piece's model, components 0..1
    enum class Shape { Box, Disc, Cone } Mesh = Shape::Box;  // the piece's model
    float TriggerRadius = 0.5f;  // of the piece's trigger sphere at scale 1; the model fills it
    // The scene template copied for every piece of this kind; filled in by the app.
    engine::Handle<Mineable> Template;
};

}  // namespace drill
