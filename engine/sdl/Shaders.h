#pragma once
// Inside of engine_sdl: the GLSL ES 3.00 bodies of the scene's programs (no #version line;
// ShaderProgram adds it). Widgets and particles keep theirs next to their drawing code.

#include <string>

namespace engine::shaders {

// Meshes: world position and vertex colour to the fragment stage.
extern const char* const kMeshVertex;
// Ground sections: vertex marks to earth, drawn path and dug tunnel, over the baked earth.
extern const std::string kGroundFragment;
// Every other mesh: base colour times vertex colour, lit flat from the triangle's own normal.
extern const char* const kLitFragment;
// A full-screen triangle (no vertex buffer) and the sky gradient drawn with it.
extern const char* const kFullScreenVertex;
extern const char* const kSkyFragment;
// Bakes one seamless tile of earth: soil strata, grain and stones, for the ground program.
extern const std::string kEarthBakeFragment;

}  // namespace engine::shaders
