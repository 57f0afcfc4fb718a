/*
 * Builds the shader sources of the ground and registers them as one look. Work is split by how
 * often it changes: the earth tile is baked as a texture, the cached stage lays depth, grass and
 * vertex marks over it and lights the result, and the frame stage only adds the pulsing path
 * colour. The stages meet in one vec4: the cached stage leaves lit ground in rgb and the path's
 * share in alpha, and the frame stage adds alpha times the current colour. Changing what either
 * channel means needs a change in both sources.
 */
#include "ground/looks/GroundLook.h"

#include <string>

namespace drill {

namespace {

// A cheap 2D hash in [0, 1), shared by the ground and its baked earth so both draw the same
// grain.
const char* const kHash = R"(
float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
)";

// What of the ground stays put, kept by the renderer in its cache of the look: vertex marks to
// earth, drawn path and dug tunnel, over the baked earth; grass and topsoil at the surface,
// darker earth with depth; lit. The drawn path pulses, so that part is left to the frame: the
// ground there is rgb + alpha * the path's colour of the moment (both already lit).
const char* const kGroundCached = R"(
in vec3 vWorld;
in vec3 vLocal;
uniform sampler2D uEarth;
uniform mat4 uModel;
uniform vec3 uCamera;
uniform vec3 uTowardLight;
uniform float uGroundTop;

// World units one tile of the baked earth covers.
const float kEarthTile = 12.0;
// Units below the surface at which the earth reaches its deepest colour.
const float kDepthFade = 60.0;

// The marks between vertices: four filtered taps half a vertex apart (a tent over the
// neighbours), so the edge of a mark is a smooth curve, not the grid's steps.
vec4 marks(vec2 local) {
    vec2 uv = vertexColorMapUv(local);
    // Most of the ground is untouched: no vertex the taps reach is marked.
    if (vertexColorMapPlain(uv) > 0.999) return vec4(1.0);
    vec2 d = 0.5 / vec2(textureSize(uVertexColorMap, 0));
    return 0.25 * (texture(uVertexColorMap, uv + vec2(-d.x, -d.y)) +
                   texture(uVertexColorMap, uv + vec2(d.x, -d.y)) +
                   texture(uVertexColorMap, uv + vec2(-d.x, d.y)) +
                   texture(uVertexColorMap, uv + vec2(d.x, d.y)));
}

// 1 inside a mark (the value under one half), 0 outside, over about a pixel at the edge.
float inside(float value) {
    float w = max(fwidth(value), 1e-4);
    return 1.0 - smoothstep(0.5 - w, 0.5 + w, value);
}

float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x),
               mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

void main() {
    vec2 p = vWorld.xy;
    float below = uGroundTop - p.y;
    float depth = clamp(below / kDepthFade, 0.0, 1.0);
    vec4 detail = texture(uEarth, p / kEarthTile);
    // The baked tile is mid-depth earth; the surface is warmer and lighter, the deep darker.
    vec3 tint = mix(vec3(1.24, 1.30, 1.30), vec3(1.0), smoothstep(0.0, 0.4, depth));
    tint = mix(tint, vec3(0.62, 0.63, 0.78), smoothstep(0.4, 1.0, depth));
    // Broad patches so that the tile does not read as a repeat: the tile's own noise (alpha)
    // stretched over many tiles, one lookup instead of a noise sum per pixel.
    tint *= 0.8 + 0.4 * texture(uEarth, p / 77.0 + vec2(0.37, 0.13)).a;
    vec3 c = detail.rgb * tint;

    if (below < 2.5) {
        // A rim of grass over a band of dark topsoil at the surface.
        float soil = 1.0 - smoothstep(0.3, 1.4 + 0.6 * noise(vec2(p.x * 0.7, 3.0)), below);
        c *= 1.0 - 0.28 * soil;
        float blades = 0.32 + 0.1 * noise(vec2(p.x * 9.0, 0.0)) + 0.06 * sin(p.x * 31.0);
        float grass = 1.0 - smoothstep(blades - 0.04, blades, below);
        vec3 grassColor = mix(vec3(0.28, 0.58, 0.18), vec3(0.47, 0.78, 0.26),
                              smoothstep(blades, 0.0, below) * (0.6 + 0.4 * detail.a));
        c = mix(c, grassColor, grass);
    }

    // Marks: red 0 is the drawn path, green 0 the dug tunnel; alpha carries nothing.
    vec4 m = marks(vLocal.xy);
    float pathShare = 0.0;  // of the path's pulsing colour in the final colour
    if (min(m.r, m.g) < 0.999) {
        float path = inside(m.r);
        float tunnel = inside(m.g);
        // Ground next to the tunnel lies in the cavity's shadow. It ends where the filtered
        // marks of untouched triangles begin (0.75), so no triangle's edge shows.
        float shadow = 1.0 - smoothstep(0.5, 0.75, m.g);
        c *= 1.0 - 0.4 * shadow;
        // The path's rim: orange where the filtered mark is near its edge; the rest of the
        // path is its pulsing colour.
        float rim = smoothstep(0.1, 0.45, m.r) * 0.85;
        c = c * (1.0 - path) + path * rim * vec3(0.96, 0.50, 0.14);
        pathShare = path * (1.0 - rim);
        vec3 cavity = mix(vec3(0.16, 0.10, 0.075), vec3(0.06, 0.04, 0.035), depth);
        cavity *= 0.7 + 0.6 * detail.a;
        // The cavity darkens toward its walls, as if lit from its open middle.
        float wall = smoothstep(0.05, 0.45, m.g);
        cavity = mix(cavity, vec3(0.045, 0.028, 0.022), wall * 0.75);
        c = mix(c, cavity, tunnel);
        pathShare *= 1.0 - tunnel;
    }

    // A section is flat: its normal is its object's z axis, turned toward the eye.
    vec3 n = normalize(mat3(uModel)[2]);
    if (dot(n, uCamera - vWorld) < 0.0) n = -n;
    float light = 0.85 + 0.15 * max(dot(n, uTowardLight), 0.0);
    fragColor = vec4(c * light, pathShare * light);
}
)";

// Each frame: the cached ground, and the drawn path's colour pulsing along it (after the
// cached stage, in one source: vWorld and vLocal are declared there).
const char* const kGroundFragment = R"(
uniform float uTime;
uniform vec4 uColor;
out vec4 fragColor;

void main() {
    vec4 ground = lookCache(vLocal.xy);
    vec3 c = ground.rgb;
    if (ground.a > 0.0) {
        vec2 p = vWorld.xy;
        float pulse = 0.5 + 0.5 * sin(uTime * 4.0 - p.y * 1.5 - p.x * 0.7);
        c += ground.a * mix(vec3(1.0, 0.80, 0.36), vec3(1.0, 0.93, 0.62), pulse * 0.6);
    }
    fragColor = vec4(c, uColor.a);
}
)";

// One seamless tile of earth: soil strata, grain and stones (colour in rgb, a noise in alpha).
// Every noise here repeats over the tile (lattice coordinates wrap at `period`), so the tile
// joins its neighbours without a seam.
const char* const kEarthFragment = R"(
in vec2 vUv;
out vec4 fragColor;

float hashp(vec2 i, vec2 period) { return hash(mod(i, period)); }
vec2 hash2p(vec2 i, vec2 period) {
    vec2 w = mod(i, period);
    return vec2(hash(w), hash(w + 17.17));
}
float noisep(vec2 p, vec2 period) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hashp(i, period), hashp(i + vec2(1.0, 0.0), period), u.x),
               mix(hashp(i + vec2(0.0, 1.0), period), hashp(i + vec2(1.0, 1.0), period), u.x),
               u.y);
}
float fbmp(vec2 p, vec2 period) {
    float sum = 0.0;
    float amplitude = 0.5;
    for (int i = 0; i < 5; ++i) {
        sum += amplitude * noisep(p, period);
        p *= 2.0;
        period *= 2.0;
        amplitude *= 0.5;
    }
    return sum;
}

// Stones: x = coverage, y = light from above on the stone, z = its dark outline.
vec3 stones(vec2 p, vec2 period) {
    vec2 cell = floor(p);
    vec2 f = fract(p);
    vec3 result = vec3(0.0);
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            vec2 n = vec2(float(i), float(j));
            vec2 id = mod(cell + n, period);
            if (hash(id + 3.1) < 0.7) continue;
            vec2 r = n + 0.15 + 0.7 * hash2p(id, period) - f;
            float a = hash(id + 5.3) * 6.2831;
            r = mat2(cos(a), sin(a), -sin(a), cos(a)) * r;
            r.x *= 0.6 + 0.5 * hash(id + 9.1);
            float size = hash(id + 7.7);
            float radius = 0.07 + 0.2 * size * size;
            float d = length(r) + 0.025 * noisep(p * 23.0, period * 23.0);
            float cover = 1.0 - smoothstep(radius - 0.02, radius, d);
            if (cover > result.x) {
                float outline = smoothstep(radius - 0.06, radius - 0.01, d);
                result = vec3(cover, clamp(0.55 - r.y / radius * 0.5, 0.0, 1.0), outline);
            }
        }
    }
    return result;
}

void main() {
    vec2 q = vUv;
    vec3 c = vec3(0.58, 0.35, 0.20);
    // Strata: wavy horizontal bands of lighter and darker soil.
    float warp = fbmp(q * 3.0, vec2(3.0)) * 3.0;
    float strata = fbmp(vec2(q.x * 1.0, q.y * 8.0 + warp), vec2(1.0, 8.0));
    c *= 0.78 + 0.44 * strata;
    c *= 0.94 + 0.12 * noisep(q * 160.0, vec2(160.0));
    vec3 stone = stones(q * vec2(11.0, 14.0), vec2(11.0, 14.0));
    vec3 stoneColor = vec3(0.56, 0.49, 0.42) * (0.8 + 0.35 * stone.y);
    stoneColor = mix(stoneColor, c * 0.62, stone.z * 0.8);
    c = mix(c, stoneColor, stone.x * 0.8);
    fragColor = vec4(c, fbmp(q * 20.0, vec2(20.0)));
}
)";

}  // namespace

// The GLSL is plain text to the C++ compiler, so a uniform renamed in a source must be renamed by
// hand where it is set: uEarth below, uGroundTop in the materials' parameters.
void addGroundLook(engine::Looks& looks) {
    engine::Look look;
    look.name = kGroundLook;
    // Runs each frame, so it keeps to one cache lookup, and to one sine where the path's share is
    // above 0. The phase uTime * 4 repeats about every 1.57 seconds, and the minus signs make the
    // wave travel toward larger x and y. The pulse is scaled by 0.6, so blue swings from 0.36 to
    // about 0.52, not the full 0.62. Opacity comes from uColor.a here because the cached alpha is
    // taken by the path's share.
    look.fragment = kGroundFragment;
    // kHash goes first because GLSL needs a function declared before its use, and noise() calls
    // hash(). In the cached source the depth tint is neutral at 24 units (24 / 60 = 0.4), lighter
    // above and darker below. The grass branch stops at 2.5 units, past the latest end of the
    // topsoil (1.4 + 0.6 = 2.0) and of the blades (0.48), so its cut-off does not show; deeper
    // soil needs a higher limit.
    look.cached = std::string(kHash) + kGroundCached;
    // Asks for the map of vertex marks that marks() samples; path and tunnel both come from it. A
    // filtered green of 0.6 is past the tunnel's 0.5 edge but still in its shadow: smoothstep(0.5,
    // 0.75, 0.6) is 0.352, so shadow is 0.648 and the ground keeps about 74% of its brightness.
    // Where path and tunnel overlap the tunnel wins, since it is mixed in last and scales the
    // path's share down.
    look.vertexColorMap = true;
    // The name must match the sampler in the cached stage. Every pattern's period equals the
    // factor its coordinates are scaled by: at q.x = 1 the grain's lattice index is 160, which
    // wraps to 0, the value on the left edge. fbmp doubles point and period together, so each
    // octave wraps as well. Change a scale without its period, or make it a fraction, and a seam
    // appears every 12 units.
    look.textures.push_back({"uEarth", 1024, std::string(kHash) + kEarthFragment});
    // Moved to spare copying the long source strings; look must be complete before this line and
    // not read after it.
    looks.add(std::move(look));
}

}  // namespace drill
