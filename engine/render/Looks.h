#pragma once
// The game's own looks: shader programs a material names (Material::look). The game adds each
// look once, with its GLSL ES 3.00 bodies as text (no #version line); the renderer builds every
// look it knows when it starts (a look that does not build stops the start with the compiler's
// message) and a look added later when it is first drawn. A material whose look is empty or
// unknown is drawn with the engine's plain lit look (an unknown name is logged once).
//
//   engine::Look look;
//   look.name = "gem";
//   look.fragment = "in vec3 vWorld; in vec4 vColor; uniform vec4 uColor; out vec4 fragColor;"
//                   "void main() { fragColor = uColor * vColor; }";
//   engine::Looks::of(engine).add(std::move(look));
//
// The renderer sets these uniforms on every mesh program that declares them:
//   mat4 uViewProjection            world to clip
//   mat4 uModel                     object to world (of the first object of a batch: objects
//                                   sharing a mesh and equal materials are drawn in one call)
//   vec3 uCamera                    the eye, in world space
//   vec3 uTowardLight               unit vector toward the scene's one light
//   float uTime                     game seconds (wrapping every 1000 s)
//   vec4 uColor                     the material's colour (its alpha sorts it as transparent)
//   float <name>                    each of the material's parameters
//   sampler2D <uniform>             each of the look's baked textures
//   sampler2D uVertexColorMap       with vertexColorMap, on grid meshes: the vertex colours as
//   vec4 uGrid                      a texture, one texel a vertex, filtered between vertices;
//                                   uGrid is (origin.xy, size.xy) of the grid in mesh space.
//                                   Such a grid is drawn as its rectangle (two triangles), so
//                                   vColor is (0, 0, 0, 1) there: the colours are in the map
//
// A cached stage (`cached`, a fragment body) is for a look whose picture mostly depends on
// where a point lies: on a flat grid mesh drawn as its rectangle, the renderer keeps that
// body's output (RGBA, 0..1 a channel) in a texture over the mesh's plane at about one texel a
// screen pixel (engine/gl/LookCache.h), and the frame's fragment body reads it back with one
// filtered tap:
//   uniform sampler2D uLookCache; uniform vec2 uLookCacheScale;
//   vec4 lookCache(vec2 local)      the cached colour at the fragment's point (vLocal.xy)
// The cached stage writes `fragColor` without declaring it (the renderer does). The frame's
// body follows the cached stage in one source: it declares only what it adds (its own
// `out vec4 fragColor` included) and may use the cached stage's functions. Where the cache is
// behind (boxes of changed colours wait a few frames before they are drawn into it), the
// renderer draws the look whole: there lookCache() runs the cached stage in place, which is
// why it is only asked for the fragment's own point.
// The cached stage sees vWorld, vLocal and vColor ((0, 0, 0, 1)), the colour map and every
// uniform above but uViewProjection; a texel is drawn again only when it comes into view,
// when a vertex colour within two vertices of it changes, when the camera's scale changes by
// a tenth, or when the look, the object's matrix, the material or the side of the plane the
// camera is on changes. So it must not read uTime, nor uCamera beyond that side: what moves
// belongs in the frame's body. Its derivatives (fwidth) are taken over texels, which are
// about pixels. On any other mesh the look is drawn plain.
//
// The standard vertex stage (used when `vertex` is empty) hands the fragment stage
//   in vec3 vWorld; in vec3 vLocal; in vec4 vColor;
// A look's own vertex stage reads the attributes aPosition (location 0, vec3), aColor
// (location 1, vec4) and the object's matrix by columns, aModel0 to aModel3 (locations 2 to 5,
// vec4, one per instance).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

// A texture painted once on the GPU when the look is built: the fragment body runs over every
// texel with `in vec2 vUv` (0..1) and writes `out vec4 fragColor`. It repeats in both axes.
struct BakedTexture {
    std::string uniform;
    int size = 512;  // square, in texels (16..4096)
    std::string fragment;

    friend bool operator==(const BakedTexture&, const BakedTexture&) = default;
};

struct Look {
    std::string name;
    std::string vertex;  // empty: the standard vertex stage
    std::string fragment;
    std::string cached;  // empty: no cached stage
    std::vector<BakedTexture> textures;
    bool vertexColorMap = false;
    // Drawn without writing depth and with additive blending (glows, flashes).
    bool additive = false;

    friend bool operator==(const Look&, const Look&) = default;
};

// Add once per engine (Looks::of adds it on first use). The renderer reads it each frame.
class Looks : public EngineService {
public:
    static Looks& of(Engine& engine);

    // Adds a look, or replaces the one of the same name (a change rebuilds it). Throws
    // std::invalid_argument for a look with no name or no fragment body, or a bad texture.
    void add(Look look);
    const Look* find(const std::string& name) const;
    const std::vector<Look>& all() const { return looks_; }
    // Grows by one on every change, so a renderer knows when to look again.
    std::uint64_t version() const { return version_; }

private:
    std::vector<Look> looks_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
