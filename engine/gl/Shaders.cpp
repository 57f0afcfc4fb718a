#include "engine/gl/Shaders.h"

namespace engine::shaders {

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
// The object's matrix, one per instance (objects sharing a mesh and a material are drawn in
// one call), by columns.
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vLocal;
out vec4 vColor;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vLocal = aPosition;
    vColor = aColor;
    // Read whether or not the look uses the colour (see kSpareInputs); never below 0.
    gl_Position = aColor.a < 0.0 ? vec4(0.0) : uViewProjection * world;
}
)";

// Inputs at locations never given an array in the draws that read them (see kSpareInputs):
// their values are the constant 0, 0, 0, 1, so the tests below never hold. They decide the
// position, which every stage writes, so that no linker drops them as unused.
#define DRILL_SPARE_INPUTS_LOW                \
    "layout(location = 0) in vec4 aSpare0;\n" \
    "layout(location = 1) in vec4 aSpare1;\n" \
    "layout(location = 2) in vec4 aSpare2;\n"
#define DRILL_SPARE_INPUTS_HIGH               \
    "layout(location = 3) in vec4 aSpare3;\n" \
    "layout(location = 4) in vec4 aSpare4;\n" \
    "layout(location = 5) in vec4 aSpare5;\n"
#define DRILL_ALL_SPARE_INPUTS                                                        \
    DRILL_SPARE_INPUTS_LOW DRILL_SPARE_INPUTS_HIGH                                    \
        "vec4 keptPosition(vec4 p) {\n"                                               \
        "    return min(min(min(aSpare0.w, aSpare1.w), min(aSpare2.w, aSpare3.w)),\n" \
        "               min(aSpare4.w, aSpare5.w)) < 0.0 ? vec4(0.0) : p;\n"          \
        "}\n"

const char* const kSpareInputs = DRILL_SPARE_INPUTS_HIGH
    "vec4 keptPosition(vec4 p) {\n"
    "    return min(min(aSpare3.w, aSpare4.w), aSpare5.w) < 0.0 ? vec4(0.0) : p;\n"
    "}\n";

// Drawn with no arrays: it reads all six inputs the meshes' stage reads (see kSpareInputs).
const char* const kCacheVertex = DRILL_ALL_SPARE_INPUTS R"(
uniform vec4 uCacheToLocal;
uniform float uCachePlane;
uniform mat4 uModel;
out vec3 vWorld;
out vec3 vLocal;
out vec4 vColor;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vLocal = vec3(p * uCacheToLocal.xy + uCacheToLocal.zw, uCachePlane);
    vWorld = (uModel * vec4(vLocal, 1.0)).xyz;
    vColor = vec4(0.0, 0.0, 0.0, 1.0);
    gl_Position = keptPosition(vec4(p, 0.0, 1.0));
}
)";

const char* const kLitFragment = R"(
in vec3 vWorld;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uCamera;
uniform vec3 uTowardLight;
out vec4 fragColor;
void main() {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toCamera = normalize(uCamera - vWorld);
    if (dot(n, toCamera) < 0.0) n = -n;
    float diffuse = max(dot(n, uTowardLight), 0.0);
    vec4 c = uColor * vColor;
    vec3 halfway = normalize(uTowardLight + toCamera);
    float specular = pow(max(dot(n, halfway), 0.0), 32.0) * 0.25;
    float rim = pow(1.0 - max(dot(n, toCamera), 0.0), 3.0) * 0.2;
    fragColor = vec4(c.rgb * (0.5 + 0.6 * diffuse) + vec3(specular + rim), c.a);
}
)";

// The test after the look (its derivatives are taken while every pixel of a quad runs). An
// edge: its outward normal (xy) and its distance from the origin (z), in the mesh's space.
const char* const kOutlineFragmentMain = R"(
in vec3 vLocal;
uniform vec3 uEdges[kOutlineEdges];
uniform int uEdgeCount;
void main() {
    lit();
    for (int i = 0; i < uEdgeCount; ++i)
        if (dot(vLocal.xy, uEdges[i].xy) > uEdges[i].z) discard;
}
)";

// One triangle over the whole screen, at a depth: the near side for baking, the far plane for
// the sky (drawn after the meshes, it shades only what they left). The sky's reads all six
// inputs the meshes' stage reads (see kSpareInputs); a bake's draws are not a frame's.
#define DRILL_FULL_SCREEN_VERTEX(inputs, kept, depth)                                 \
    inputs                                                                            \
        "out vec2 vUv;\n"                                                             \
        "void main() {\n"                                                             \
        "    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n" \
        "    vUv = p;\n"                                                              \
        "    gl_Position = " kept "(vec4(p * 2.0 - 1.0, " depth                       \
        ", 1.0));\n"                                                                  \
        "}\n"

const char* const kFullScreenVertex = DRILL_FULL_SCREEN_VERTEX("", "", "0.0");
const char* const kSkyVertex =
    DRILL_FULL_SCREEN_VERTEX(DRILL_ALL_SPARE_INPUTS, "keptPosition", "1.0");
#undef DRILL_FULL_SCREEN_VERTEX
#undef DRILL_ALL_SPARE_INPUTS
#undef DRILL_SPARE_INPUTS_HIGH
#undef DRILL_SPARE_INPUTS_LOW

const char* const kSkyFragment = R"(
in vec2 vUv;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    vec3 c = mix(uBottom, uTop, smoothstep(0.0, 1.0, vUv.y));
    vec2 d = (vUv - 0.5) * 1.3;
    c *= 1.0 - 0.25 * dot(d, d) * dot(d, d);
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace engine::shaders
