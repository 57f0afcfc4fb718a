/*
 * Pairs three look names with GLSL fragment sources and adds them to the engine's Looks. Shape and
 * shading are worked out per pixel, with no textures: all three take their colour from uColor,
 * glow and scorch also scale by uRadius, and ore reads the camera, light and time.
 */
#include "mining/looks/OreLooks.h"

namespace drill {

namespace {

// The facet normal comes from screen derivatives of vWorld, so it is constant over a flat triangle
// and needs no normals from the mesh; it is turned to face the camera. uTowardLight is used as
// given, so it must have unit length.
const char* const kOreFragment = R"(
in vec3 vWorld;
in vec3 vLocal;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uCamera;
uniform vec3 uTowardLight;
uniform float uTime;
out vec4 fragColor;

void main() {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toCamera = normalize(uCamera - vWorld);
    if (dot(n, toCamera) < 0.0) n = -n;
    vec3 base = uColor.rgb * vColor.rgb;
    float diffuse = max(dot(n, uTowardLight), 0.0);
    vec3 halfway = normalize(uTowardLight + toCamera);
    float highlight = pow(max(dot(n, halfway), 0.0), 48.0);
    // Each facet catches the light in turn: a phase from its normal, a slow sweep in time.
    float phase = dot(n, vec3(3.1, 5.7, 2.3)) + dot(vWorld.xy, vec2(0.9, 1.3));
    float glint = pow(0.5 + 0.5 * sin(uTime * 2.2 + phase * 2.0), 12.0);
    float rim = pow(1.0 - max(dot(n, toCamera), 0.0), 2.0);
    vec3 c = base * (0.45 + 0.75 * diffuse) + base * rim * 0.5;
    c += vec3(highlight * 0.9 + glint * 0.35);
    fragColor = vec4(c, uColor.a);
}
)";

// Halfway out, smoothstep gives 0.5 and squaring leaves a glow of 0.25. The floor on uRadius
// prevents division by zero.
const char* const kGlowFragment = R"(
in vec3 vLocal;
uniform vec4 uColor;
uniform float uRadius;
out vec4 fragColor;

void main() {
    float r = length(vLocal) / max(uRadius, 1e-3);
    float glow = 1.0 - smoothstep(0.0, 1.0, r);
    glow *= glow;
    fragColor = vec4(uColor.rgb, uColor.a * glow);
}
)";

// The angle's factors are whole numbers, so the rim joins up where atan jumps from pi to -pi. The
// edge stays between 0.66 and 0.90.
const char* const kScorchFragment = R"(
in vec3 vLocal;
uniform vec4 uColor;
uniform float uRadius;
out vec4 fragColor;

void main() {
    vec2 p = vLocal.xy / max(uRadius, 1e-3);
    float a = atan(p.y, p.x);
    // A ragged rim: the edge wanders with the angle; rays of soot reach out past it.
    float edge = 0.78 + 0.07 * sin(a * 7.0) + 0.05 * sin(a * 13.0 + 1.7);
    float rays = pow(0.5 + 0.5 * sin(a * 11.0 + 0.6 * sin(a * 3.0)), 6.0);
    float r = length(p);
    float reach = edge + 0.2 * rays;
    float burnt = 1.0 - smoothstep(reach - 0.45, reach, r);
    // Soot thickest at the middle, a glow of heat just inside the rim.
    vec3 c = mix(uColor.rgb * 0.35, uColor.rgb, smoothstep(0.0, edge, r));
    float heat = smoothstep(edge - 0.4, edge - 0.15, r) * (1.0 - smoothstep(edge - 0.15, edge, r));
    c += vec3(0.55, 0.18, 0.02) * heat;
    fragColor = vec4(c, uColor.a * burnt * (0.55 + 0.45 * (1.0 - r)));
}
)";

}  // namespace

void addOreLooks(engine::Looks& looks) {
    engine::Look ore;
    ore.name = kOreLook;
    ore.fragment = kOreFragment;
    looks.add(std::move(ore));

    engine::Look glow;
    glow.name = kGlowLook;
    glow.fragment = kGlowFragment;
    glow.additive = true;
    looks.add(std::move(glow));

    engine::Look scorch;
    scorch.name = kScorchLook;
    scorch.fragment = kScorchFragment;
    looks.add(std::move(scorch));
}

}  // namespace drill
