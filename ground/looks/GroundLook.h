#pragma once
// How the ground looks: earth that darkens with depth under a rim of grass, the drawn path as a
// glowing trail and the dug tunnel as a dark cavity, read from the section's vertex marks
// (red 0 = path, green 0 = tunnel) with smooth edges between the vertices.
//
// A section's material names the look and says where the surface is:
//   material.look = drill::kGroundLook;
//   material.parameters = {{"uGroundTop", surfaceY}};

#include "engine/render/Looks.h"

namespace drill {

inline constexpr const char* kGroundLook = "ground";

void addGroundLook(engine::Looks& looks);

}  // namespace drill
