#include "mining/looks/OreLooks.h"

namespace drill {

namespace {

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
}

}  // namespace drill
