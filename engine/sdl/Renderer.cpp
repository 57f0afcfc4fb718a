#include "engine/sdl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/sdl/Gl.h"
#include "engine/sdl/MeshBuffers.h"
#include "engine/sdl/Overlay.h"
#include "engine/sdl/ParticleBatch.h"
#include "engine/sdl/ShaderProgram.h"

namespace engine {

namespace {

// The light comes from above, a little left, from the camera's side of the ground.
const glm::vec3 kTowardLight = glm::normalize(glm::vec3(-0.35f, 0.8f, -0.55f));
// Units below the ground's top at which the earth reaches its deepest colour.
constexpr float kDepthFade = 60.0f;

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

const char* kMeshFragment = R"(
in vec3 vWorld;
in vec4 vColor;
uniform int uGround;
uniform vec4 uBase;
uniform vec3 uCamera;
uniform vec3 uTowardLight;
uniform float uGroundTop;
uniform float uDepthFade;
uniform float uTime;
out vec4 fragColor;

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
vec2 hash2(vec2 p) { return vec2(hash(p), hash(p + 17.17)); }
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x),
               mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
float fbm(vec2 p) {
    float sum = 0.0;
    float amplitude = 0.5;
    for (int i = 0; i < 4; ++i) {
        sum += amplitude * noise(p);
        p = p * 2.03 + vec2(1.7, 9.2);
        amplitude *= 0.5;
    }
    return sum;
}

// Stones embedded in the earth: x = coverage, y = light from above on the stone, z = its
// dark outline.
vec3 pebbles(vec2 p) {
    vec2 cell = floor(p);
    vec2 f = fract(p);
    vec3 result = vec3(0.0);
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            vec2 n = vec2(float(i), float(j));
            vec2 id = cell + n;
            if (hash(id + 3.1) < 0.7) continue;
            vec2 r = n + 0.15 + 0.7 * hash2(id) - f;
            float a = hash(id + 5.3) * 6.2831;
            r = mat2(cos(a), sin(a), -sin(a), cos(a)) * r;
            r.x *= 0.6 + 0.5 * hash(id + 9.1);
            float size = hash(id + 7.7);
            float radius = 0.07 + 0.2 * size * size;
            float d = length(r) + 0.025 * noise(p * 23.0 + id);
            float cover = 1.0 - smoothstep(radius - 0.02, radius, d);
            if (cover > result.x) {
                float outline = smoothstep(radius - 0.06, radius - 0.01, d);
                result = vec3(cover, clamp(0.55 - r.y / radius * 0.5, 0.0, 1.0), outline);
            }
        }
    }
    return result;
}

vec3 earth(vec2 p, float depth) {
    vec3 top = vec3(0.72, 0.48, 0.27);
    vec3 middle = vec3(0.58, 0.35, 0.20);
    vec3 deep = vec3(0.36, 0.22, 0.16);
    vec3 c = mix(top, middle, smoothstep(0.0, 0.4, depth));
    c = mix(c, deep, smoothstep(0.4, 1.0, depth));
    // Strata: wavy horizontal bands of lighter and darker soil.
    float warp = fbm(p * 0.25) * 3.0;
    float strata = fbm(vec2(p.x * 0.08, p.y * 0.7 + warp));
    c *= 0.78 + 0.44 * strata;
    c *= 0.94 + 0.12 * noise(p * 13.0);
    vec3 stone = pebbles(p * vec2(0.9, 1.1));
    vec3 stoneColor = mix(vec3(0.66, 0.58, 0.50), vec3(0.46, 0.41, 0.38), depth);
    stoneColor *= 0.8 + 0.35 * stone.y;
    stoneColor = mix(stoneColor, c * 0.62, stone.z * 0.8);
    c = mix(c, stoneColor, stone.x * 0.8);
    // A rim of grass over a band of dark topsoil at the surface.
    float below = uGroundTop - p.y;
    float soil = 1.0 - smoothstep(0.3, 1.4 + 0.6 * noise(vec2(p.x * 0.7, 3.0)), below);
    c *= 1.0 - 0.28 * soil;
    float blades = 0.32 + 0.1 * noise(vec2(p.x * 9.0, 0.0)) + 0.06 * sin(p.x * 31.0);
    float grass = 1.0 - smoothstep(blades - 0.04, blades, below);
    vec3 grassColor = mix(vec3(0.28, 0.58, 0.18), vec3(0.47, 0.78, 0.26),
                          smoothstep(blades, 0.0, below) * (0.6 + 0.4 * noise(p * 7.0)));
    return mix(c, grassColor, grass);
}

void main() {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toCamera = normalize(uCamera - vWorld);
    if (dot(n, toCamera) < 0.0) n = -n;
    float diffuse = max(dot(n, uTowardLight), 0.0);

    if (uGround == 1) {
        float depth = clamp((uGroundTop - vWorld.y) / uDepthFade, 0.0, 1.0);
        vec3 c = earth(vWorld.xy, depth);
        // Marks: red 0 is the drawn path, green 0 the dug tunnel; alpha means nothing.
        float path = 1.0 - smoothstep(0.3, 0.7, vColor.r);
        float tunnel = 1.0 - smoothstep(0.3, 0.7, vColor.g);
        // Ground next to the tunnel lies in the cavity's shadow.
        float shadow = 1.0 - smoothstep(0.55, 1.0, vColor.g);
        c *= 1.0 - 0.45 * shadow;
        float pulse = 0.5 + 0.5 * sin(uTime * 4.0 - vWorld.y * 1.5 - vWorld.x * 0.7);
        vec3 pathColor = mix(vec3(1.0, 0.80, 0.36), vec3(1.0, 0.93, 0.62), pulse * 0.6);
        vec3 pathEdge = vec3(0.98, 0.52, 0.16);
        float edge = clamp(path * (1.0 - path) * 4.0, 0.0, 1.0);
        c = mix(c, mix(pathColor, pathEdge, edge * 0.8), path);
        vec3 cavity = mix(vec3(0.16, 0.10, 0.075), vec3(0.07, 0.045, 0.04), depth);
        cavity *= 0.75 + 0.5 * fbm(vWorld.xy * 1.7);
        float lip = clamp(tunnel * (1.0 - tunnel) * 4.0, 0.0, 1.0);
        cavity = mix(cavity, vec3(0.05, 0.03, 0.025), lip * 0.7);
        c = mix(c, cavity, tunnel);
        c *= 0.85 + 0.15 * diffuse;
        fragColor = vec4(c, uBase.a);
        return;
    }

    vec4 c = uBase * vColor;
    vec3 halfway = normalize(uTowardLight + toCamera);
    float specular = pow(max(dot(n, halfway), 0.0), 32.0) * 0.25;
    float rim = pow(1.0 - max(dot(n, toCamera), 0.0), 3.0) * 0.2;
    vec3 lit = c.rgb * (0.5 + 0.6 * diffuse) + vec3(specular + rim);
    fragColor = vec4(lit, c.a);
}
)";

// One triangle over the whole screen, coloured from top to bottom.
const char* kBackgroundVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kBackgroundFragment = R"(
in vec2 vUv;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    vec3 c = mix(uBottom, uTop, smoothstep(0.0, 1.0, vUv.y));
    float vignette = 1.0 - 0.25 * pow(length(vUv - 0.5) * 1.3, 2.5);
    fragColor = vec4(c * vignette, 1.0);
}
)";

}  // namespace

struct Renderer::Draw {
    const MeshBuffers::Gpu* gpu;
    glm::mat4 model;
    const Material* material;
    float distance;
};

Renderer::Renderer(Engine& engine) : engine_(&engine) {}

Renderer::~Renderer() = default;

std::string Renderer::start(const RendererOptions& options) {
    if (started_) return {};
    buffers_ = std::make_unique<MeshBuffers>();
    meshShader_ = std::make_unique<ShaderProgram>();
    backgroundShader_ = std::make_unique<ShaderProgram>();
    overlay_ = std::make_unique<Overlay>();
    particles_ = std::make_unique<ParticleBatch>();
    std::string error = meshShader_->build("mesh", kMeshVertex, kMeshFragment);
    if (error.empty())
        error = backgroundShader_->build("background", kBackgroundVertex, kBackgroundFragment);
    if (error.empty()) error = particles_->start();
    if (error.empty()) error = overlay_->start(options.fontPath, engine_->log());
    if (!error.empty()) {
        started_ = true;
        stop();
        return error;
    }
    glGenVertexArrays(1, &emptyVao_);
    started_ = true;
    return {};
}

void Renderer::stop() {
    if (!started_) return;
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    emptyVao_ = 0;
    if (overlay_) overlay_->stop();
    if (particles_) particles_->stop();
    buffers_.reset();
    meshShader_.reset();
    backgroundShader_.reset();
    overlay_.reset();
    particles_.reset();
    started_ = false;
}

std::size_t Renderer::meshBufferCount() const {
    return buffers_ ? buffers_->size() : 0;
}

Camera* Renderer::camera() const {
    if (camera_ && camera_->alive() && camera_->isActiveAndEnabled()) return camera_;
    for (Camera* c : engine_->scene().findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

void Renderer::sceneUnloaded() {
    if (camera_ && !camera_->alive()) camera_ = nullptr;
    if (buffers_) buffers_->sweep();
}

void Renderer::objectDestroyed(GameObject& object) {
    if (camera_ && &camera_->gameObject() == &object) camera_ = nullptr;
}

void Renderer::draw() {
    if (!started_) return;
    ++frame_;
    const ScreenSize screen = engine_->screen();
    if (screen.width <= 0 || screen.height <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screen.width, screen.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Camera* cam = camera();
    drawBackground(cam);
    if (cam) {
        drawMeshes(*cam);
        drawParticles(*cam);
    }
    buffers_->sweep();
    overlay_->draw(*engine_);
    glBindVertexArray(0);
    glUseProgram(0);
}

void Renderer::drawBackground(const Camera* cam) {
    const glm::vec3 base = cam ? glm::vec3(cam->background()) : glm::vec3(0.1f, 0.1f, 0.12f);
    const glm::vec3 top = glm::min(base * 1.25f + glm::vec3(0.04f), glm::vec3(1.0f));
    const glm::vec3 bottom = base * 0.8f;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(backgroundShader_->id());
    glUniform3fv(backgroundShader_->uniform("uTop"), 1, glm::value_ptr(top));
    glUniform3fv(backgroundShader_->uniform("uBottom"), 1, glm::value_ptr(bottom));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void Renderer::drawMeshes(const Camera& cam) {
    const glm::vec3 eye = cam.transform().position();
    std::vector<Draw> opaque, transparent;
    bool anyGround = false;
    float groundTop = 0.0f;
    for (MeshRenderer* mr : engine_->scene().findObjectsOfType<MeshRenderer>()) {
        if (!mr->isActiveAndEnabled()) continue;
        const MeshFilter* filter = mr->gameObject().getComponent<MeshFilter>();
        if (!filter || !filter->sharedMeshPtr()) continue;
        const MeshBuffers::Gpu* gpu =
            buffers_->sync(filter->sharedMeshPtr(), frame_, engine_->log());
        if (!gpu) continue;
        const glm::mat4 model = mr->transform().localToWorld();
        const Material& material = mr->material();
        const Mesh& mesh = *filter->sharedMesh();
        const glm::vec3 centre =
            glm::vec3(model * glm::vec4((mesh.boundsMin() + mesh.boundsMax()) * 0.5f, 1.0f));
        if (material.vertexColors == Material::VertexColors::GroundMarks) {
            // The highest corner of any ground section is the surface.
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 local((corner & 1) ? mesh.boundsMax().x : mesh.boundsMin().x,
                                      (corner & 2) ? mesh.boundsMax().y : mesh.boundsMin().y,
                                      (corner & 4) ? mesh.boundsMax().z : mesh.boundsMin().z);
                const float y = (model * glm::vec4(local, 1.0f)).y;
                groundTop = anyGround ? std::max(groundTop, y) : y;
                anyGround = true;
            }
        }
        Draw d{gpu, model, &material, glm::length(centre - eye)};
        (material.color.a < 0.999f ? transparent : opaque).push_back(d);
    }
    std::stable_sort(transparent.begin(), transparent.end(), [](const Draw& a, const Draw& b) {
        if (a.material->sortOrder != b.material->sortOrder)
            return a.material->sortOrder < b.material->sortOrder;
        return a.distance > b.distance;
    });

    const glm::mat4 viewProjection = cam.projection() * cam.view();
    const GLuint program = meshShader_->id();
    glUseProgram(program);
    glUniformMatrix4fv(meshShader_->uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform3fv(meshShader_->uniform("uCamera"), 1, glm::value_ptr(eye));
    glUniform3fv(meshShader_->uniform("uTowardLight"), 1, glm::value_ptr(kTowardLight));
    glUniform1f(meshShader_->uniform("uGroundTop"), groundTop);
    glUniform1f(meshShader_->uniform("uDepthFade"), kDepthFade);
    glUniform1f(meshShader_->uniform("uTime"),
                static_cast<float>(std::fmod(engine_->clock().time(), 1000.0)));
    const GLint modelAt = meshShader_->uniform("uModel");
    const GLint groundAt = meshShader_->uniform("uGround");
    const GLint baseAt = meshShader_->uniform("uBase");

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // meshes may face either way
    const auto drawAll = [&](const std::vector<Draw>& list) {
        for (const Draw& d : list) {
            glUniformMatrix4fv(modelAt, 1, GL_FALSE, glm::value_ptr(d.model));
            glUniform1i(groundAt,
                        d.material->vertexColors == Material::VertexColors::GroundMarks ? 1 : 0);
            glUniform4fv(baseAt, 1, glm::value_ptr(d.material->color));
            glBindVertexArray(d.gpu->vao);
            glDrawElements(GL_TRIANGLES, d.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        }
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawAll(opaque);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawAll(transparent);
    glDepthMask(GL_TRUE);
}

void Renderer::drawParticles(const Camera& cam) {
    particles_->draw(*engine_, cam);
}

}  // namespace engine
