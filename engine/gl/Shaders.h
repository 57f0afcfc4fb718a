#pragma once
// Inside of engine_gl: the GLSL ES 3.00 bodies of the scene's programs (no #version line;
// ShaderProgram adds it). Widgets and particles keep theirs next to their drawing code.

namespace engine::shaders {

// Meshes: world and mesh-space position and vertex colour to the fragment stage.
extern const char* const kMeshVertex;
// A look's cached stage (engine/gl/LookCache.h): a full-screen triangle over the cache
// texture, whose texels map to the mesh's plane through uCacheToLocal (mesh-space xy = clip
// xy * uCacheToLocal.xy + uCacheToLocal.zw) at z = uCachePlane.
extern const char* const kCacheVertex;
// The plain look: base colour times vertex colour, lit flat from the triangle's own normal.
extern const char* const kLitFragment;
// After a look's fragment stage renamed `lit` (#define main lit ... #undef main), with
// kOutlineEdges defined to MeshCopies::kMaxEdges: for copies drawn as their outline's
// rectangle (see MeshCopies), the pixels outside the outline discarded.
extern const char* const kOutlineFragmentMain;
// A full-screen triangle (no vertex buffer), for bakes.
extern const char* const kFullScreenVertex;
// The same triangle at the far plane, and the sky gradient drawn with it behind everything.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// For a vertex stage with inputs at locations 0-2 only (widgets, particles): it reads 3-5 as
// well, as the meshes' stage does, never given an array (their values are the constant
// 0, 0, 0, 1), so that every draw of the frame states the same six inputs. A software renderer
// (SwiftShader under a browser's WebGL) picks its vertex code by the formats of inputs the
// draw leaves out too: those stay as an earlier draw of the frame left them, and a
// combination seen for the first time, at a moment no warm-up can foresee, stalls that frame
// while it compiles. keptPosition(p) is p.
extern const char* const kSpareInputs;

}  // namespace engine::shaders
