/*
 * Draws the scene into the window's framebuffer. start() builds the shaders, the earth texture and
 * the helpers, and draw() does nothing until that has succeeded. Each frame goes from back to
 * front: clear, sky, opaque meshes, transparent meshes, particles, then the overlay on top. Meshes
 * reach the GPU through MeshBuffers, which uses the frame number to update a shared mesh once.
 * start(), draw() and stop() all need the OpenGL context to be current.
 */
#include "engine/sdl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/sdl/EarthTexture.h"
#include "engine/sdl/Gl.h"
#include "engine/sdl/MeshBuffers.h"
#include "engine/sdl/Overlay.h"
#include "engine/sdl/ParticleBatch.h"
#include "engine/sdl/ShaderProgram.h"
#include "engine/sdl/Shaders.h"

namespace engine {

namespace {

// The light comes from above, a little left, from the camera's side of the ground.
const glm::vec3 kTowardLight = glm::normalize(glm::vec3(-0.35f, 0.8f, -0.55f));
// Units below the ground's top at which the earth reaches its deepest colour.
constexpr float kDepthFade = 60.0f;

}  // namespace

// One mesh to draw in the current frame. The pointers are borrowed from the mesh cache and the
// scene; adding further meshes to the cache does not move its entries, so gpu stays valid while
// the lists are being filled.
struct Renderer::Draw {
    const MeshBuffers::Gpu* gpu;
    glm::mat4 model;
    const Material* material;
    float distance;
};

Renderer::Renderer(Engine& engine) : engine_(&engine) {}

Renderer::~Renderer() = default;

std::string Renderer::start(const RendererOptions& options) {
    // A second start is a no-op that reports success and ignores its options.
    if (started_) return {};
    buffers_ = std::make_unique<MeshBuffers>();
    groundShader_ = std::make_unique<ShaderProgram>();
    litShader_ = std::make_unique<ShaderProgram>();
    skyShader_ = std::make_unique<ShaderProgram>();
    earth_ = std::make_unique<EarthTexture>();
    overlay_ = std::make_unique<Overlay>();
    particles_ = std::make_unique<ParticleBatch>();
    started_ = true;  // so that stop() releases whatever was made before a failure
    glGenVertexArrays(1, &emptyVao_);
    std::string error =
        groundShader_->build("ground", shaders::kMeshVertex, shaders::kGroundFragment.c_str());
    // Each further step runs only while error is empty, so the text returned is that of the first
    // failure.
    if (error.empty())
        error = litShader_->build("lit", shaders::kMeshVertex, shaders::kLitFragment);
    if (error.empty())
        error = skyShader_->build("sky", shaders::kFullScreenVertex, shaders::kSkyFragment);
    if (error.empty()) error = earth_->bake(emptyVao_);
    if (error.empty()) error = particles_->start();
    if (error.empty()) error = overlay_->start(options.fontPath, engine_->log());
    // Also clears started_, so the caller may try start() again.
    if (!error.empty()) stop();
    return error;
}

// Does nothing when not started, so it can be called twice. The helpers let go of their OpenGL
// objects before they are destroyed.
void Renderer::stop() {
    if (!started_) return;
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    emptyVao_ = 0;
    if (overlay_) overlay_->stop();
    if (particles_) particles_->stop();
    if (earth_) earth_->release();
    // Destroying the cache deletes the buffers of all meshes in it.
    buffers_.reset();
    groundShader_.reset();
    litShader_.reset();
    skyShader_.reset();
    earth_.reset();
    overlay_.reset();
    particles_.reset();
    started_ = false;
}

std::size_t Renderer::meshBufferCount() const {
    return buffers_ ? buffers_->size() : 0;
}

Camera* Renderer::camera() const {
    // A chosen camera that is switched off is passed over but not forgotten; it takes over again
    // once it is enabled. Until then the first active camera found stands in.
    if (camera_ && camera_->alive() && camera_->isActiveAndEnabled()) return camera_;
    for (Camera* c : engine_->scene().findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) return c;
    // Without a camera, draw() still shows the sky and the overlay.
    return nullptr;
}

// A camera that went with the scene was already let go in objectDestroyed().
void Renderer::sceneUnloaded() {
    if (buffers_) buffers_->sweep();
}

void Renderer::objectDestroyed(GameObject& object) {
    // Drops the pointer while the object can still be compared, so camera() does not go on to read
    // a destroyed camera.
    if (camera_ && &camera_->gameObject() == &object) camera_ = nullptr;
}

void Renderer::draw() {
    if (!started_) return;
    // A new number for each call is what makes sync() look at the meshes again.
    ++frame_;
    const ScreenSize screen = engine_->screen();
    if (screen.width <= 0 || screen.height <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screen.width, screen.height);
    glDisable(GL_SCISSOR_TEST);
    // Clearing obeys the scissor test and the depth mask, so both are reset first; with the mask
    // off, the old depth values would survive the clear.
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Camera* cam = camera();
    drawSky(cam);
    if (cam) {
        drawMeshes(*cam);
        particles_->draw(*engine_, *cam);
    }
    // Runs after the meshes are drawn, when no Draw refers to a cache entry any longer.
    buffers_->sweep();
    overlay_->draw(*engine_);
    glBindVertexArray(0);
    glUseProgram(0);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR && !glErrorLogged_) {
        glErrorLogged_ = true;  // once: a broken frame repeats every frame
        engine_->log().warning("renderer: OpenGL error " + std::to_string(error) +
                               " while drawing a frame");
    }
}

void Renderer::drawSky(const Camera* cam) {
    const glm::vec3 base = cam ? glm::vec3(cam->background()) : glm::vec3(0.1f, 0.1f, 0.12f);
    // Lightens the background for the top and caps it at white, while the bottom is darkened: a
    // channel of 0.4 gives 0.54 above and 0.32 below.
    const glm::vec3 top = glm::min(base * 1.25f + glm::vec3(0.04f), glm::vec3(1.0f));
    const glm::vec3 bottom = base * 0.8f;
    // With the depth test off nothing is written to the depth buffer either, so the sky cannot
    // hide a mesh drawn later.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(skyShader_->id());
    glUniform3fv(skyShader_->uniform("uTop"), 1, glm::value_ptr(top));
    glUniform3fv(skyShader_->uniform("uBottom"), 1, glm::value_ptr(bottom));
    // The draw uses no vertex buffers, but a core profile still demands a bound vertex array.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Works in three passes: collect the visible meshes into two lists, set the uniforms shared by all
// draws of a program, then draw the opaque list and after it the transparent one.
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
        // Empty or rejected meshes drop out here, so they do not count towards the ground's top
        // either.
        if (!gpu) continue;
        const glm::mat4 model = mr->transform().localToWorld();
        const Material& material = mr->material();
        const Mesh& mesh = *filter->sharedMesh();
        const glm::vec3 centre =
            glm::vec3(model * glm::vec4((mesh.boundsMin() + mesh.boundsMax()) * 0.5f, 1.0f));
        if (material.vertexColors == Material::VertexColors::GroundMarks) {
            // The highest corner of any ground section is the surface.
            for (int corner = 0; corner < 8; ++corner) {
                // The three bits of corner choose between minimum and maximum on each axis: corner
                // 5, binary 101, takes the maximum x, the minimum y and the maximum z.
                const glm::vec3 local((corner & 1) ? mesh.boundsMax().x : mesh.boundsMin().x,
                                      (corner & 2) ? mesh.boundsMax().y : mesh.boundsMin().y,
                                      (corner & 4) ? mesh.boundsMax().z : mesh.boundsMin().z);
                const float y = (model * glm::vec4(local, 1.0f)).y;
                // The first corner replaces the initial 0 instead of competing with it; otherwise
                // ground whose top lies at -5 would be reported at 0.
                groundTop = anyGround ? std::max(groundTop, y) : y;
                anyGround = true;
            }
        }
        // The distance runs to the centre of the mesh's bounds, not to its nearest point. An alpha
        // below 0.999 sends the draw to the transparent list.
        Draw d{gpu, model, &material, glm::length(centre - eye)};
        (material.color.a < 0.999f ? transparent : opaque).push_back(d);
    }
    std::stable_sort(transparent.begin(), transparent.end(), [](const Draw& a, const Draw& b) {
        // The sort order outranks distance; within one order, farther meshes come first so that
        // nearer ones blend over them. Full ties keep the scene order.
        if (a.material->sortOrder != b.material->sortOrder)
            return a.material->sortOrder < b.material->sortOrder;
        return a.distance > b.distance;
    });

    const glm::mat4 viewProjection = cam.projection() * cam.view();
    // Wrapped every 1000 seconds because a float loses fine steps as it grows: 1000.25 becomes
    // 0.25. The remainder is taken in double, before the conversion.
    const float time = static_cast<float>(std::fmod(engine_->clock().time(), 1000.0));
    // Uniform calls act on the program in use, so each block starts by selecting its own. The
    // values stay with the program, leaving only the per-mesh ones to drawAll.
    glUseProgram(groundShader_->id());
    glUniformMatrix4fv(groundShader_->uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform3fv(groundShader_->uniform("uCamera"), 1, glm::value_ptr(eye));
    glUniform3fv(groundShader_->uniform("uTowardLight"), 1, glm::value_ptr(kTowardLight));
    glUniform1f(groundShader_->uniform("uGroundTop"), groundTop);
    glUniform1f(groundShader_->uniform("uDepthFade"), kDepthFade);
    glUniform1f(groundShader_->uniform("uTime"), time);
    glUniform1f(groundShader_->uniform("uEarthTile"), EarthTexture::kTileUnits);
    // A sampler takes the number of a texture unit, not a texture name; 0 matches the GL_TEXTURE0
    // that the earth tile is bound to below.
    glUniform1i(groundShader_->uniform("uEarth"), 0);
    glUseProgram(litShader_->id());
    glUniformMatrix4fv(litShader_->uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform3fv(litShader_->uniform("uCamera"), 1, glm::value_ptr(eye));
    glUniform3fv(litShader_->uniform("uTowardLight"), 1, glm::value_ptr(kTowardLight));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, earth_->id());

    const GLint groundModel = groundShader_->uniform("uModel");
    const GLint groundAlpha = groundShader_->uniform("uAlpha");
    const GLint litModel = litShader_->uniform("uModel");
    const GLint litBase = litShader_->uniform("uBase");
    // Zero is no program's name, so the first draw always selects one. Held outside the lambda, it
    // carries over from the opaque list to the transparent one.
    GLuint bound = 0;
    const auto drawAll = [&](const std::vector<Draw>& list) {
        for (const Draw& d : list) {
            const bool ground = d.material->vertexColors == Material::VertexColors::GroundMarks;
            const ShaderProgram& program = ground ? *groundShader_ : *litShader_;
            // Skips the switch when neighbouring draws share a program, which is why the opaque
            // list is grouped. The switch must precede the per-mesh uniforms.
            if (program.id() != bound) {
                bound = program.id();
                glUseProgram(bound);
            }
            glUniformMatrix4fv(ground ? groundModel : litModel, 1, GL_FALSE,
                               glm::value_ptr(d.model));
            if (ground)
                glUniform1f(groundAlpha, d.material->color.a);
            else
                glUniform4fv(litBase, 1, glm::value_ptr(d.material->color));
            glBindVertexArray(d.gpu->vao);
            glDrawElements(GL_TRIANGLES, d.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        }
    };
    // Opaque draws grouped by program; the order within a group is the scene order.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) {
        return a.material->vertexColors > b.material->vertexColors;
    });
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // meshes may face either way
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawAll(opaque);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that blending over an opaque pixel keeps it opaque: a source
    // alpha of 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent meshes are still hidden by opaque ones but write no depth, so they cannot cut
    // out others drawn after them.
    glDepthMask(GL_FALSE);
    drawAll(transparent);
    // Depth writes are restored, but blending and the depth test stay enabled for what draws next.
    glDepthMask(GL_TRUE);
}

}  // namespace engine
