#pragma once
// How ore and the dig's effects look.
//
// "ore": a cut stone in the material's colour (the kind's colour): flat facets, a hard white
// highlight and a slow glint that runs over the facets.
//   material.look = drill::kOreLook;  material.color = kindColour;
// "glow": light added over the scene (the blast, flashes), brightest at the mesh's centre and
// fading out at uRadius mesh units from it; the colour's alpha is its strength.
//   material.look = drill::kGlowLook;  material.parameters = {{"uRadius", 1.0f}};
// "scorch": a burnt patch laid over the ground (the blast's crater): the colour, darkest in the
// middle and fading out by uRadius mesh units, with a ragged edge.

#include "engine/render/Looks.h"

namespace drill {

inline constexpr const char* kOreLook = "ore";
inline constexpr const char* kGlowLook = "glow";
inline constexpr const char* kScorchLook = "scorch";

void addOreLooks(engine::Looks& looks);

}  // namespace drill
