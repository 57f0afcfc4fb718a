#include "engine/gl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/geometry/Mesh.h"
#include "engine/gl/Gl.h"
#include "engine/gl/GpuTexture.h"
#include "engine/gl/MeshBuffers.h"
#include "engine/gl/Overlay.h"
#include "engine/gl/ParticleBatch.h"
#include "engine/gl/ShaderProgram.h"
#include "engine/gl/Shaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Looks.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// The light comes from above, a little left, from the camera's side of the ground.
const glm::vec3 kTowardLight = glm::normalize(glm::vec3(-0.35f, 0.8f, -0.55f));

// Declared for the fragment stage of looks that read the vertex colour map.
const char* const kColorMapHelpers = R"(
uniform sampler2D uVertexColorMap;
uniform sampler2D uVertexColorMapPlain;
uniform vec4 uGrid;
vec2 vertexColorMapUv(vec2 local) {
    vec2 cells = vec2(textureSize(uVertexColorMap, 0)) - 1.0;
    return ((local - uGrid.xy) / uGrid.zw * cells + 0.5) / (cells + 1.0);
}
// 1 (above 0.999) only where every vertex within one and a half vertices of the map point uv
// is white: the blocks of 4 x 4 vertices around it, filtered, hold only white vertices.
float vertexColorMapPlain(vec2 uv) {
    vec2 texels = vec2(textureSize(uVertexColorMap, 0));
    vec2 blocks = vec2(textureSize(uVertexColorMapPlain, 0));
    return texture(uVertexColorMapPlain, uv * texels / (4.0 * blocks)).r;
}
)";

// True when the box (in the space `toClip` maps from) lies wholly outside one side of the view.
bool outsideView(const glm::mat4& toClip, glm::vec3 min, glm::vec3 max) {
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec4 p =
            toClip * glm::vec4((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y,
                               (corner & 4) ? max.z : min.z, 1.0f);
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    return std::any_of(std::begin(outside), std::end(outside), [](int n) { return n == 8; });
}

}  // namespace

struct Renderer::Program {
    Look look;  // what it was built from; empty name for the plain look
    ShaderProgram shader;
    std::vector<std::unique_ptr<GpuTexture>> textures;  // the look's baked textures, in order
    std::vector<GLint> textureUniforms;
    GLint model = -1, viewProjection = -1, camera = -1, towardLight = -1, time = -1, color = -1;
    GLint colorMap = -1, plainMap = -1, grid = -1;
    mutable std::unordered_map<std::string, GLint> parameters;
    mutable bool warm = false;  // drawn once in each state the frame uses it in (see warmUp)

    GLint parameter(const std::string& name) const {
        auto it = parameters.find(name);
        if (it == parameters.end())
            it = parameters.emplace(name, glGetUniformLocation(shader.id(), name.c_str())).first;
        return it->second;
    }
    bool blended() const { return look.additive; }
};

struct Renderer::Draw {
    const MeshBuffers::Gpu* gpu;
    const Mesh* mesh;
    glm::mat4 model;
    const Material* material;
    const Program* program;
    float distance;
};

Renderer::Renderer(Engine& engine) : engine_(&engine) {}

Renderer::~Renderer() = default;

std::string Renderer::start(const RendererOptions& options) {
    if (started_) return {};
#ifdef __EMSCRIPTEN__
    waitForPreviousFrame_ = false;  // WebGL may not block on a fence
#else
    waitForPreviousFrame_ = options.waitForPreviousFrame;
#endif
    buffers_ = std::make_unique<MeshBuffers>();
    skyShader_ = std::make_unique<ShaderProgram>();
    overlay_ = std::make_unique<Overlay>();
    particles_ = std::make_unique<ParticleBatch>();
    started_ = true;  // so that stop() releases whatever was made before a failure
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceBuffer_);
    warmUpMesh_ = std::make_shared<Mesh>(
        Mesh::grid("Warm-up", glm::vec3(-1.0f, -1.0f, 0.0f), glm::vec2(2.0f), 1, 1));
    particlesWarm_ = false;
    std::string error = buildLook(Look{});
    if (error.empty()) error = skyShader_->build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
    if (error.empty()) error = particles_->start();
    if (error.empty()) error = overlay_->start(options.fontPath, engine_->log());
    if (const Looks* looks = engine_->findService<Looks>(); looks && error.empty()) {
        for (const Look& look : looks->all()) {
            error = buildLook(look);
            if (!error.empty()) break;
        }
        looksVersion_ = looks->version();
    }
    if (!error.empty()) stop();
    return error;
}

void Renderer::stop() {
    if (!started_) return;
    if (previousFrame_) glDeleteSync(static_cast<GLsync>(previousFrame_));
    previousFrame_ = nullptr;
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    emptyVao_ = instanceBuffer_ = 0;
    if (overlay_) overlay_->stop();
    if (particles_) particles_->stop();
    buffers_.reset();
    warmUpMesh_.reset();
    plain_.reset();
    looks_.clear();
    reported_.clear();
    looksVersion_ = ~0ull;
    skyShader_.reset();
    overlay_.reset();
    particles_.reset();
    started_ = false;
}

// Builds a look's program and textures; the plain look is the one with no name.
std::string Renderer::buildLook(const Look& look) {
    auto program = std::make_unique<Program>();
    program->look = look;
    const bool plain = look.name.empty();
    const std::string name = plain ? std::string("plain look") : "look '" + look.name + "'";
    const std::string vertex = plain || look.vertex.empty() ? shaders::kMeshVertex : look.vertex;
    std::string fragment = plain ? shaders::kLitFragment : look.fragment;
    if (look.vertexColorMap) fragment = kColorMapHelpers + fragment;
    if (std::string error = program->shader.build(name, vertex.c_str(), fragment.c_str());
        !error.empty())
        return error;
    for (const BakedTexture& t : look.textures) {
        auto texture = std::make_unique<GpuTexture>();
        if (std::string error = texture->bake(name + ", texture '" + t.uniform + "'", t.size,
                                              t.fragment, emptyVao_);
            !error.empty())
            return error;
        program->textureUniforms.push_back(
            glGetUniformLocation(program->shader.id(), t.uniform.c_str()));
        program->textures.push_back(std::move(texture));
    }
    const GLuint id = program->shader.id();
    program->model = glGetUniformLocation(id, "uModel");
    program->viewProjection = glGetUniformLocation(id, "uViewProjection");
    program->camera = glGetUniformLocation(id, "uCamera");
    program->towardLight = glGetUniformLocation(id, "uTowardLight");
    program->time = glGetUniformLocation(id, "uTime");
    program->color = glGetUniformLocation(id, "uColor");
    program->colorMap = glGetUniformLocation(id, "uVertexColorMap");
    program->plainMap = glGetUniformLocation(id, "uVertexColorMapPlain");
    program->grid = glGetUniformLocation(id, "uGrid");
    if (plain)
        plain_ = std::move(program);
    else
        looks_[look.name] = std::move(program);
    return {};
}

// Looks added or changed while running are built here; one that fails is logged and its
// materials fall back to the plain look.
void Renderer::refreshLooks() {
    const Looks* looks = engine_->findService<Looks>();
    if (!looks || looks->version() == looksVersion_) return;
    looksVersion_ = looks->version();
    for (const Look& look : looks->all()) {
        auto it = looks_.find(look.name);
        if (it != looks_.end() && it->second->look == look) continue;
        if (it != looks_.end()) looks_.erase(it);
        reported_.erase(look.name);
        if (std::string error = buildLook(look); !error.empty()) {
            engine_->log().error("renderer: " + error);
            reported_.insert(look.name);
        }
    }
}

const Renderer::Program& Renderer::programFor(const std::string& look) {
    if (look.empty()) return *plain_;
    if (auto it = looks_.find(look); it != looks_.end()) return *it->second;
    if (reported_.insert(look).second)
        engine_->log().warning("renderer: no look named '" + look +
                               "' is registered; drawing it plain");
    return *plain_;
}

ScreenSize Renderer::pixelSize() const {
    return pixels_.width > 0 && pixels_.height > 0 ? pixels_ : engine_->screen();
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

// A camera that went with the scene was already let go in objectDestroyed().
void Renderer::sceneUnloaded() {
    if (buffers_) buffers_->sweep();
}

void Renderer::objectDestroyed(GameObject& object) {
    if (camera_ && &camera_->gameObject() == &object) camera_ = nullptr;
}

// One frame queued at most: the CPU prepares frame N while the GPU finishes N - 1, and frame
// N's uploads (the ground's marks) meet buffers and textures no queued frame still reads.
void Renderer::finishPreviousFrame() {
    if (!previousFrame_) return;
    const auto fence = static_cast<GLsync>(previousFrame_);
    constexpr GLuint64 kOneSecond = 1000000000ull;
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kOneSecond);
    glDeleteSync(fence);
    previousFrame_ = nullptr;
}

void Renderer::draw() {
    if (!started_ || !drawing_) return;
    finishPreviousFrame();
    ++frame_;
    stats_ = FrameStats{};
    const ScreenSize screen = pixelSize();
    if (screen.width <= 0 || screen.height <= 0) return;
    refreshLooks();
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    glViewport(0, 0, screen.width, screen.height);
    warmUpPrograms();
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Camera* cam = camera();
    if (cam) {
        drawMeshes(*cam);
        stats_.streamedBytes += particles_->draw(*engine_, *cam);
    } else {
        drawSky(nullptr);
    }
    buffers_->sweep();
    stats_.streamedBytes += overlay_->draw(*engine_, screen);
    stats_.meshBytes = buffers_->takeUploadedBytes();
    stats_.changedVertices = buffers_->takeChangedVertices();
    glBindVertexArray(0);
    glUseProgram(0);
    if (waitForPreviousFrame_) previousFrame_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        // glGetError waits for the GPU (in a browser, a round trip to its GPU process): a release
        // build asks only in the first frames, where a broken look or buffer shows at once.
#ifdef NDEBUG
    constexpr std::uint64_t kCheckedFrames = 3;
#else
    constexpr std::uint64_t kCheckedFrames = ~0ull;
#endif
    if (frame_ > kCheckedFrames || glErrorLogged_) return;
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        glErrorLogged_ = true;  // once: a broken frame repeats every frame
        engine_->log().warning("renderer: OpenGL error " + std::to_string(error) +
                               " while drawing a frame");
    }
}

// A software renderer (SwiftShader in a browser, llvmpipe) compiles a program's code for the
// state it is drawn in at its first draw: tens of milliseconds a program, which stalled the
// frame of the first ore mined and the explosion's. So each program is drawn once as soon as
// it is built, before the frame's clear, in every state the frame draws it in, and clipped to
// one pixel the clear then covers: the compiling happens before the first frame is shown.
void Renderer::warmUpPrograms() {
    const bool looksCold =
        !plain_->warm ||
        std::any_of(looks_.begin(), looks_.end(), [](const auto& l) { return !l.second->warm; });
    if (!looksCold && particlesWarm_) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    if (looksCold) {
        const glm::mat4 identity(1.0f);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        glBufferData(GL_ARRAY_BUFFER, sizeof(identity), glm::value_ptr(identity), GL_STREAM_DRAW);
        if (!plain_->warm) warmUp(*plain_);
        for (const auto& [name, program] : looks_)
            if (!program->warm) warmUp(*program);
    }
    if (!particlesWarm_) {
        particlesWarm_ = true;
        particles_->warmUp();
    }
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::warmUp(const Program& p) {
    p.warm = true;
    const MeshBuffers::Gpu* gpu =
        buffers_->sync(warmUpMesh_, frame_, engine_->log(), p.look.vertexColorMap);
    if (!gpu) return;
    const glm::mat4 identity(1.0f);
    glUseProgram(p.shader.id());
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(identity));
    for (std::size_t i = 0; i < p.textures.size(); ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + i));
        glBindTexture(GL_TEXTURE_2D, p.textures[i]->id());
        glUniform1i(p.textureUniforms[i], static_cast<GLint>(1 + i));
    }
    const bool rectangle = p.look.vertexColorMap && gpu->rectVao;
    if (rectangle) {
        glUniform1i(p.colorMap, 0);
        glUniform1i(p.plainMap, static_cast<GLint>(1 + p.textures.size()));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gpu->colorMap);
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + p.textures.size()));
        glBindTexture(GL_TEXTURE_2D, gpu->plainMap);
        glActiveTexture(GL_TEXTURE0);
        glUniform4f(p.grid, -1.0f, -1.0f, 2.0f, 2.0f);
    }
    glBindVertexArray(rectangle ? gpu->rectVao : gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(MeshBuffers::kInstanceAttribute + column, 4, GL_FLOAT, GL_FALSE,
                              sizeof(glm::mat4),
                              reinterpret_cast<const void*>(column * sizeof(glm::vec4)));
    const auto drawOnce = [&](bool blended) {
        if (blended)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        glDepthMask(blended ? GL_FALSE : GL_TRUE);
        if (p.look.additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        glUniform4f(p.color, 1.0f, 1.0f, 1.0f, blended ? 0.5f : 1.0f);
        if (rectangle) {
            glVertexAttrib4f(1, 0.0f, 0.0f, 0.0f, 1.0f);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
        } else {
            glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, 1);
        }
    };
    // Opaque, then see-through (a material's alpha under 1); an additive look only the latter.
    if (!p.blended()) drawOnce(false);
    drawOnce(true);
}

void Renderer::drawSky(const Camera* cam) {
    const glm::vec3 base = cam ? glm::vec3(cam->background()) : glm::vec3(0.1f, 0.1f, 0.12f);
    const glm::vec3 top = glm::min(base * 1.25f + glm::vec3(0.04f), glm::vec3(1.0f));
    const glm::vec3 bottom = base * 0.8f;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glUseProgram(skyShader_->id());
    glUniform3fv(skyShader_->uniform("uTop"), 1, glm::value_ptr(top));
    glUniform3fv(skyShader_->uniform("uBottom"), 1, glm::value_ptr(bottom));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

void Renderer::drawMeshes(const Camera& cam) {
    const glm::vec3 eye = cam.transform().position();
    const glm::mat4 viewProjection = cam.projection() * cam.view();
    std::vector<Draw> opaque, blended;
    for (MeshRenderer* mr : engine_->scene().findObjectsOfType<MeshRenderer>()) {
        if (!mr->isActiveAndEnabled()) continue;
        const MeshFilter* filter = mr->gameObject().getComponent<MeshFilter>();
        if (!filter || !filter->sharedMeshPtr()) continue;
        const Material& material = mr->material();
        const Program& program = programFor(material.look);
        const MeshBuffers::Gpu* gpu = buffers_->sync(filter->sharedMeshPtr(), frame_,
                                                     engine_->log(), program.look.vertexColorMap);
        if (!gpu) continue;
        const glm::mat4 model = mr->transform().localToWorld();
        const Mesh& mesh = *filter->sharedMesh();
        if (outsideView(viewProjection * model, mesh.boundsMin(), mesh.boundsMax())) continue;
        const glm::vec3 centre =
            glm::vec3(model * glm::vec4((mesh.boundsMin() + mesh.boundsMax()) * 0.5f, 1.0f));
        Draw d{gpu, &mesh, model, &material, &program, glm::length(centre - eye)};
        (material.color.a < 0.999f || program.blended() ? blended : opaque).push_back(d);
    }
    std::stable_sort(blended.begin(), blended.end(), [](const Draw& a, const Draw& b) {
        if (a.material->sortOrder != b.material->sortOrder)
            return a.material->sortOrder < b.material->sortOrder;
        return a.distance > b.distance;
    });
    // Opaque draws grouped by program, then by mesh, so that copies of one object (ore of a
    // kind, path points) become one instanced call; within a group, the scene order.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) {
        if (a.program != b.program) return a.program < b.program;
        return a.gpu < b.gpu;
    });
    // Every instance's matrix, in draw order, sent in one upload.
    instances_.clear();
    for (const auto* list : {&opaque, &blended})
        for (const Draw& d : *list) instances_.push_back(d.model);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(glm::mat4)),
                 instances_.data(), GL_STREAM_DRAW);
    stats_.streamedBytes += instances_.size() * sizeof(glm::mat4);

    const float time = static_cast<float>(std::fmod(engine_->clock().time(), 1000.0));
    const Program* bound = nullptr;
    const auto use = [&](const Program& p) {
        if (bound == &p) return;
        bound = &p;
        glUseProgram(p.shader.id());
        // Frame-wide uniforms are set when a program is first used in the frame; cheap enough
        // to repeat for the few programs there are.
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(p.camera, 1, glm::value_ptr(eye));
        glUniform3fv(p.towardLight, 1, glm::value_ptr(kTowardLight));
        glUniform1f(p.time, time);
        for (std::size_t i = 0; i < p.textures.size(); ++i) {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + i));
            glBindTexture(GL_TEXTURE_2D, p.textures[i]->id());
            glUniform1i(p.textureUniforms[i], static_cast<GLint>(1 + i));
        }
        glUniform1i(p.colorMap, 0);
        glUniform1i(p.plainMap, static_cast<GLint>(1 + p.textures.size()));
    };
    const auto sameBatch = [](const Draw& a, const Draw& b) {
        return a.gpu == b.gpu && a.program == b.program &&
               (a.material == b.material || (a.material->color == b.material->color &&
                                             a.material->parameters == b.material->parameters));
    };
    std::size_t instance = 0;  // of the list's first draw in instances_
    const auto drawAll = [&](const std::vector<Draw>& list) {
        for (std::size_t first = 0; first < list.size();) {
            std::size_t end = first + 1;
            while (end < list.size() && sameBatch(list[first], list[end])) ++end;
            const Draw& d = list[first];
            const auto count = static_cast<GLsizei>(end - first);
            const Program& p = *d.program;
            use(p);
            if (p.look.additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
            glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.model));
            glUniform4fv(p.color, 1, glm::value_ptr(d.material->color));
            for (const auto& [name, value] : d.material->parameters)
                glUniform1f(p.parameter(name), value);
            if (p.look.vertexColorMap) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, d.gpu->colorMap);
                glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + p.textures.size()));
                glBindTexture(GL_TEXTURE_2D, d.gpu->plainMap);
                glActiveTexture(GL_TEXTURE0);
                if (const auto& grid = d.mesh->gridLayout())
                    glUniform4f(p.grid, grid->origin.x, grid->origin.y, grid->size.x, grid->size.y);
            }
            // A grid read through its colour map is drawn as its rectangle.
            const bool rectangle = p.look.vertexColorMap && d.gpu->rectVao;
            glBindVertexArray(rectangle ? d.gpu->rectVao : d.gpu->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
            for (GLuint column = 0; column < 4; ++column)
                glVertexAttribPointer(
                    MeshBuffers::kInstanceAttribute + column, 4, GL_FLOAT, GL_FALSE,
                    sizeof(glm::mat4),
                    reinterpret_cast<const void*>((instance + first) * sizeof(glm::mat4) +
                                                  column * sizeof(glm::vec4)));
            if (rectangle) {
                // Without a colour array the look's vColor is the constant below: the marks
                // come from the map alone.
                glVertexAttrib4f(1, 0.0f, 0.0f, 0.0f, 1.0f);
                glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
                stats_.triangles += 2 * static_cast<std::size_t>(count);
                ++stats_.drawCalls;
                first = end;
                continue;
            }
            // One object: only its chunks in view, neighbours merged into one call. Several:
            // small meshes, drawn whole.
            const glm::mat4 toClip = viewProjection * d.model;
            const auto& chunks = d.gpu->chunks;
            for (std::size_t i = 0; i < chunks.size();) {
                if (count == 1 && chunks.size() > 1 &&
                    outsideView(toClip, chunks[i].min, chunks[i].max)) {
                    ++i;
                    continue;
                }
                const std::uint32_t start = chunks[i].firstIndex;
                std::uint32_t indices = chunks[i].indexCount;
                for (++i; i < chunks.size() &&
                          (count > 1 || !outsideView(toClip, chunks[i].min, chunks[i].max));
                     ++i)
                    indices += chunks[i].indexCount;
                glDrawElementsInstanced(
                    GL_TRIANGLES, static_cast<GLsizei>(indices), GL_UNSIGNED_INT,
                    reinterpret_cast<const void*>(start * sizeof(std::uint32_t)), count);
                stats_.triangles += indices / 3 * static_cast<std::size_t>(count);
                ++stats_.drawCalls;
            }
            first = end;
        }
        instance += list.size();
    };
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // meshes may face either way
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawAll(opaque);
    // The sky only where no opaque mesh is: it sits at the far plane, behind everything.
    drawSky(&cam);
    bound = nullptr;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    drawAll(blended);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
