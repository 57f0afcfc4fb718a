#include "engine/gl/Renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/anim/ParticleEffect.h"
#include "engine/core/GameObject.h"
#include "engine/core/StartupTimeline.h"
#include "engine/geometry/Mesh.h"
#include "engine/gl/Gl.h"
#include "engine/gl/GpuTexture.h"
#include "engine/gl/LookCache.h"
#include "engine/gl/MeshBuffers.h"
#include "engine/gl/MeshCopies.h"
#include "engine/gl/Overlay.h"
#include "engine/gl/ParticleBatch.h"
#include "engine/gl/ShaderProgram.h"
#include "engine/gl/Shaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Looks.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Widget.h"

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

// Declared for the frame's fragment stage of looks with a cached stage: the cached colour read
// back from the cache, or (drawing the look whole, where the cache is behind) the cached
// stage run in place, at the fragment's own point.
const char* const kLookCacheHelpers = R"(
uniform sampler2D uLookCache;
uniform vec2 uLookCacheScale;
vec4 lookCache(vec2 local) { return texture(uLookCache, local * uLookCacheScale); }
)";
const char* const kLookCacheInPlace = R"(
vec4 lookCache(vec2 local) {
    lookCachedStage();
    return lookCachedColor;
}
)";
// The cached stage as a function of the frame's stage, which follows it in one source and
// shares its declarations.
std::string cachedStageAsFunction(const std::string& cached) {
    const std::string rename =
        "vec4 lookCachedColor;\n"
        "#define main lookCachedStage\n"
        "#define fragColor lookCachedColor\n";
    return rename + cached + "\n#undef fragColor\n#undef main\n";
}

// How far (in vertices, then in texels) a changed vertex colour reaches in a look that filters
// the colour map: its filter reads one and a half vertices around a point, and an edge
// antialiased over the texel's neighbours reaches a little further.
constexpr float kChangeReachVertices = 2.0f;
constexpr float kChangeReachTexels = 3.0f;
// A cache not drawn for this many frames is let go.
constexpr std::uint64_t kCacheIdleFrames = 300;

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

// The first enabled camera on `object` (active) or below it, depth first: the search stops
// there instead of walking the rest of the scene every frame.
Camera* firstCamera(const GameObject& object) {
    for (const auto& c : object.components())
        if (c->alive() && c->enabled())
            if (auto* camera = dynamic_cast<Camera*>(c.get())) return camera;
    for (const GameObject* child : object.children())
        if (child->activeSelf() && child->alive())
            if (Camera* camera = firstCamera(*child)) return camera;
    return nullptr;
}

// What the frame draws on `object` (active) and below it, in scene order, in one walk: a
// walk of a large scene costs more than the few draws it finds.
struct DrawnObjects {
    std::vector<MeshRenderer*> meshes;
    std::vector<const ParticleEffect*> effects;
    std::vector<const Widget*> widgets;
};
void collectDrawn(const GameObject& object, DrawnObjects& drawn) {
    for (const auto& c : object.components()) {
        if (!c->alive()) continue;
        if (auto* mesh = dynamic_cast<MeshRenderer*>(c.get())) drawn.meshes.push_back(mesh);
        if (auto* effect = dynamic_cast<const ParticleEffect*>(c.get()))
            drawn.effects.push_back(effect);
        if (auto* widget = dynamic_cast<const Widget*>(c.get())) drawn.widgets.push_back(widget);
    }
    for (const GameObject* child : object.children())
        if (child->activeSelf() && child->alive()) collectDrawn(*child, drawn);
}

// Drops the entries of `held` (GPU things kept between frames, by key) not drawn for
// kCacheIdleFrames frames; the bytes of those kept.
template <class Map, class Bytes>
std::size_t dropIdle(Map& held, std::uint64_t frame, Bytes bytes) {
    std::size_t kept = 0;
    for (auto it = held.begin(); it != held.end();) {
        if (it->second->usedFrame + kCacheIdleFrames < frame) {
            it = held.erase(it);
        } else {
            kept += bytes(*it->second);
            ++it;
        }
    }
    return kept;
}

}  // namespace

struct Renderer::Program {
    Look look;                 // what it was built from; empty name for the plain look
    std::uint64_t serial = 0;  // grows with every program built
    ShaderProgram shader;
    std::vector<std::unique_ptr<GpuTexture>> textures;  // the look's baked textures, in order
    std::vector<GLint> textureUniforms;
    GLint model = -1, viewProjection = -1, camera = -1, towardLight = -1, time = -1, color = -1;
    GLint colorMap = -1, plainMap = -1, grid = -1;
    GLint lookCache = -1, lookCacheScale = -1;  // the frame's stage of a cached look
    GLint edges = -1, edgeCount = -1;           // an outline's (see MeshCopies)
    GLint cacheToLocal = -1, cachePlane = -1;   // the cached stage
    // A look's cached stage: its own program, sharing the look's textures; and the look drawn
    // whole in the frame, for what the cache does not hold yet.
    std::unique_ptr<Program> cached;
    std::unique_ptr<Program> whole;
    mutable std::unordered_map<std::string, GLint> parameters;
    mutable bool warm = false;         // drawn once in each state the frame uses it in (see warmUp)
    mutable bool warmOnGrid = false;   // and so with a real grid's textures (a grid look's)
    mutable std::uint64_t framed = 0;  // the frame whose uniforms it holds (0: none)
    mutable bool unitsSet = false;     // its samplers' units and the light set

    void locate(const Look& of) {
        const GLuint id = shader.id();
        for (const BakedTexture& t : of.textures)
            textureUniforms.push_back(glGetUniformLocation(id, t.uniform.c_str()));
        model = glGetUniformLocation(id, "uModel");
        viewProjection = glGetUniformLocation(id, "uViewProjection");
        camera = glGetUniformLocation(id, "uCamera");
        towardLight = glGetUniformLocation(id, "uTowardLight");
        time = glGetUniformLocation(id, "uTime");
        color = glGetUniformLocation(id, "uColor");
        colorMap = glGetUniformLocation(id, "uVertexColorMap");
        plainMap = glGetUniformLocation(id, "uVertexColorMapPlain");
        grid = glGetUniformLocation(id, "uGrid");
        lookCache = glGetUniformLocation(id, "uLookCache");
        edges = glGetUniformLocation(id, "uEdges");
        edgeCount = glGetUniformLocation(id, "uEdgeCount");
        lookCacheScale = glGetUniformLocation(id, "uLookCacheScale");
        cacheToLocal = glGetUniformLocation(id, "uCacheToLocal");
        cachePlane = glGetUniformLocation(id, "uCachePlane");
    }
    // Texture units: 0 the colour map, then the baked textures, the plain map and the cache.
    GLint plainUnit() const { return static_cast<GLint>(1 + look.textures.size()); }
    GLint cacheUnit() const { return plainUnit() + 1; }

    GLint parameter(const std::string& name) const {
        auto it = parameters.find(name);
        if (it == parameters.end())
            it = parameters.emplace(name, glGetUniformLocation(shader.id(), name.c_str())).first;
        return it->second;
    }
    bool blended() const { return look.additive; }
    // A grid read through its colour map (and maybe cached) is drawn as its rectangle.
    bool readsGrid() const { return look.vertexColorMap || cached; }
    bool drawnAsRectangle(const MeshBuffers::Gpu& gpu) const { return readsGrid() && gpu.rectVao; }
};

struct Renderer::Draw {
    const MeshBuffers::Gpu* gpu;
    const Mesh* mesh;
    glm::mat4 model;
    const Material* material;
    const Program* program;
    float distance;
    const GameObject* owner;
    // A cached look's cache, ready for this frame (null: the look has none).
    const LookCache* cache = nullptr;
};

// A cached look's cache for one object, and what its texels were drawn from.
struct Renderer::Cache {
    LookCache texels;
    std::uint64_t usedFrame = 0;
    std::uint64_t seenChanges = 0;  // the mesh's colour changes already drawn
    const MeshBuffers::Gpu* gpu = nullptr;
    std::uint64_t program = 0;
    glm::mat4 model{0.0f};
    glm::vec4 color{-1.0f};
    std::vector<std::pair<std::string, float>> parameters;
    bool cameraSide = false;
    bool failed = false;  // its framebuffer could not be made (logged once)
};

struct Renderer::FrameUniforms {
    glm::mat4 viewProjection;
    glm::vec3 eye;
    float time;
    ScreenSize screen;
};

struct Renderer::Drawn : DrawnObjects {};

Renderer::Renderer(Engine& engine) : engine_(&engine), drawn_(std::make_unique<Drawn>()) {}

Renderer::~Renderer() = default;

std::string Renderer::start(const RendererOptions& options) {
    if (started_) return {};
#ifdef __EMSCRIPTEN__
    boundFramesInFlight_ = false;  // WebGL may not block on a fence
#else
    boundFramesInFlight_ = options.boundFramesInFlight;
#endif
    cacheDir_ = options.cacheDir;
    buffers_ = std::make_unique<MeshBuffers>();
    skyShader_ = std::make_unique<ShaderProgram>();
    overlay_ = std::make_unique<Overlay>();
    particles_ = std::make_unique<ParticleBatch>();
    started_ = true;  // so that stop() releases whatever was made before a failure
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceBuffer_);
    // An input a draw gives no array reads its current value, whose size is part of the vertex
    // code llvmpipe compiles, and a value never given is of size 1: the first draw after the
    // first glVertexAttrib4f compiled again (the cache's first redraw, 17-30 ms). All six inputs
    // get their (0, 0, 0, 1) as four floats before anything is drawn.
    for (GLuint input = 0; input < MeshBuffers::kInstanceAttribute + 4; ++input)
        glVertexAttrib4f(input, 0.0f, 0.0f, 0.0f, 1.0f);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    StartupTimeline& times = StartupTimeline::of(*engine_);
    warmUpMesh_ = std::make_shared<Mesh>(
        Mesh::grid("Warm-up", glm::vec3(-1.0f, -1.0f, 0.0f), glm::vec2(2.0f), 1, 1));
    particlesWarm_ = false;
    warmedSerial_ = 0;
    std::string error = buildLook(Look{});
    if (error.empty()) error = skyShader_->build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
    if (error.empty()) error = particles_->start();
    times.mark("engine programs");
    if (error.empty()) error = overlay_->start(options.fontPath, engine_->log());
    times.mark("widgets");
    if (const Looks* looks = engine_->findService<Looks>(); looks && error.empty()) {
        for (const Look& look : looks->all()) {
            error = buildLook(look);
            if (!error.empty()) break;
            times.mark("look " + look.name);
        }
        looksVersion_ = looks->version();
    }
    if (!error.empty()) stop();
    return error;
}

void Renderer::stop() {
    if (!started_) return;
    for (void*& fence : framesInFlight_) {
        if (fence) glDeleteSync(static_cast<GLsync>(fence));
        fence = nullptr;
    }
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    emptyVao_ = instanceBuffer_ = 0;
    instancesSent_.clear();
    if (overlay_) overlay_->stop();
    if (particles_) particles_->stop();
    caches_.clear();
    copies_.clear();
    warmCopies_.reset();
    buffers_.reset();
    warmUpMesh_.reset();
    plain_.reset();
    plainOutline_.reset();
    looks_.clear();
    reported_.clear();
    looksVersion_ = ~0ull;
    skyShader_.reset();
    overlay_.reset();
    particles_.reset();
    started_ = false;
}

// The file a look's baked texture is kept in, named after the look and the texture's uniform
// (letters, digits, '-' and '_' only); empty without a cache folder.
std::string Renderer::cacheFile(const Look& look, const BakedTexture& texture) const {
    if (cacheDir_.empty()) return {};
    std::string name = "baked-" + look.name + "-" + texture.uniform;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
    return (std::filesystem::path(cacheDir_) / (name + ".rgba")).string();
}

// Builds a look's program and textures; the plain look is the one with no name.
std::string Renderer::buildLook(const Look& look) {
    auto program = std::make_unique<Program>();
    program->look = look;
    const bool plain = look.name.empty();
    const std::string name = plain ? std::string("plain look") : "look '" + look.name + "'";
    const std::string vertex = plain || look.vertex.empty() ? shaders::kMeshVertex : look.vertex;
    // The cached stage reads the colour map whenever the look has one; so does the frame's.
    const std::string helpers = look.vertexColorMap ? kColorMapHelpers : "";
    std::string fragment = plain ? shaders::kLitFragment : look.fragment;
    if (!look.cached.empty())
        fragment = kLookCacheHelpers + cachedStageAsFunction(look.cached) + fragment;
    fragment = helpers + fragment;
    if (std::string error = program->shader.build(name, vertex.c_str(), fragment.c_str());
        !error.empty())
        return error;
    if (!look.cached.empty()) {
        program->cached = std::make_unique<Program>();
        const std::string cached = helpers + "out vec4 fragColor;\n" + look.cached;
        if (std::string error = program->cached->shader.build(
                name + ", cached stage", shaders::kCacheVertex, cached.c_str());
            !error.empty())
            return error;
        program->cached->look = look;
        program->cached->locate(look);
        program->whole = std::make_unique<Program>();
        const std::string whole =
            helpers + cachedStageAsFunction(look.cached) + kLookCacheInPlace + look.fragment;
        if (std::string error =
                program->whole->shader.build(name + ", drawn whole", vertex.c_str(), whole.c_str());
            !error.empty())
            return error;
        program->whole->look = look;
        program->whole->locate(look);
    }
    for (const BakedTexture& t : look.textures) {
        auto texture = std::make_unique<GpuTexture>();
        std::string note;
        if (std::string error = texture->bake(name + ", texture '" + t.uniform + "'", t.size,
                                              t.fragment, emptyVao_, cacheFile(look, t), &note);
            !error.empty())
            return error;
        if (!note.empty()) engine_->log().info("renderer: the baked texture is not kept: " + note);
        program->textures.push_back(std::move(texture));
    }
    program->locate(look);
    program->serial = ++programSerial_;
#ifndef __EMSCRIPTEN__
    if (plain) {
        // Copies of flat outlines in the plain look: two triangles a copy, not a dozen, where a
        // software renderer sets up triangles on the CPU. The browser draws the triangles.
        auto outline = std::make_unique<Program>();
        const std::string fragment = "#define kOutlineEdges " +
                                     std::to_string(MeshCopies::kMaxEdges) +
                                     "\n#define main lit\n" + shaders::kLitFragment +
                                     "#undef main\n" + shaders::kOutlineFragmentMain;
        if (std::string error =
                outline->shader.build(name + ", outlines", shaders::kMeshVertex, fragment.c_str());
            !error.empty())
            return error;
        outline->locate(look);
        outline->serial = ++programSerial_;
        plainOutline_ = std::move(outline);
    }
#endif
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

void Renderer::waitUntilDrawn() const {
    if (started_) glFinish();
}

std::size_t Renderer::meshBufferCount() const {
    return buffers_ ? buffers_->size() : 0;
}

Camera* Renderer::camera() const {
    if (camera_ && camera_->alive() && camera_->isActiveAndEnabled()) return camera_;
    for (GameObject* root : engine_->scene().roots())
        if (root->activeSelf())
            if (Camera* c = firstCamera(*root)) return c;
    return nullptr;
}

// A camera that went with the scene was already let go in objectDestroyed().
void Renderer::sceneUnloaded() {
    if (buffers_) buffers_->sweep();
}

void Renderer::objectDestroyed(GameObject& object) {
    if (camera_ && &camera_->gameObject() == &object) camera_ = nullptr;
    caches_.erase(&object);
}

// Two frames queued at most: the CPU prepares frame N while the GPU finishes N - 1 (a software
// renderer rasterises a frame on its own threads after the frame is flushed), and no more
// frames pile up with their command memory. An upload into something a queued frame still
// reads waits for that frame in the driver, as it must.
void Renderer::finishOldestFrame() {
    void*& oldest = framesInFlight_[frame_ % framesInFlight_.size()];
    if (!oldest) return;
    const auto fence = static_cast<GLsync>(oldest);
    constexpr GLuint64 kOneSecond = 1000000000ull;
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kOneSecond);
    glDeleteSync(fence);
    oldest = nullptr;
}

void Renderer::draw() {
    if (!started_ || !drawing_) return;
    finishOldestFrame();
    ++frame_;
    stats_ = FrameStats{};
    const ScreenSize screen = pixelSize();
    if (screen.width <= 0 || screen.height <= 0) return;
    refreshLooks();

    drawn_->meshes.clear();
    drawn_->effects.clear();
    drawn_->widgets.clear();
    for (const GameObject* root : engine_->scene().roots())
        if (root->activeSelf()) collectDrawn(*root, *drawn_);
    Camera* cam = camera();
    std::vector<Draw> opaque, blended;
    FrameUniforms frame{};
    if (cam) {
        frame.viewProjection = cam->projection() * cam->view();
        frame.eye = cam->transform().position();
        frame.time = static_cast<float>(std::fmod(engine_->clock().time(), 1000.0));
        frame.screen = screen;
        collectMeshes(*cam, opaque, blended);
        // Into the caches first, so the frame's own target is drawn in one go.
        updateCaches(opaque, frame, true);
        updateCaches(blended, frame, false);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    glViewport(0, 0, screen.width, screen.height);
    warmUpPrograms(opaque, blended);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (cam) {
        drawMeshes(cam, opaque, blended, frame);
        stats_.streamedBytes += particles_->draw(drawn_->effects, *cam);
    } else {
        drawSky(nullptr);
    }
    buffers_->sweep();
    stats_.copiesBytes = dropIdle(copies_, frame_, [](const MeshCopies& c) { return c.bytes(); });
    stats_.cacheBytes = dropIdle(caches_, frame_, [](const Cache& c) { return c.texels.bytes(); });
    stats_.streamedBytes += overlay_->draw(*engine_, screen, drawn_->widgets);
    stats_.widgetDraws = overlay_->lastDrawCalls();
    stats_.meshBytes = buffers_->takeUploadedBytes();
    stats_.changedVertices = buffers_->takeChangedVertices();
    glBindVertexArray(0);
    glUseProgram(0);
    if (boundFramesInFlight_)
        framesInFlight_[(frame_ - 1) % framesInFlight_.size()] =
            glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        // glGetError waits for the GPU (in a browser, a round trip to its GPU process): a release
        // build asks only in the first frames, where a broken look or buffer shows at once. In a
        // browser only in the first (the warm-up draws every program there): the second's wait
        // took 3-6 ms, for the GPU process drawing the page with the first frame first.
#if defined(NDEBUG) && defined(__EMSCRIPTEN__)
    constexpr std::uint64_t kCheckedFrames = 1;
#elif defined(NDEBUG)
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

// The rows of the screen (from the bottom) that the opaque rectangles leave: a grid drawn as
// its rectangle, facing the camera squarely and as wide as the screen, covers a band of whole
// rows, where the sky (behind everything) has nothing to draw.
std::pair<int, int> Renderer::skyRows(const std::vector<Draw>& opaque,
                                      const FrameUniforms& frame) const {
    const glm::vec2 screen(frame.screen.width, frame.screen.height);
    int first = 0, end = frame.screen.height;
    for (const Draw& d : opaque) {
        const Program& p = *d.program;
        if (!p.drawnAsRectangle(*d.gpu) || (p.cached && !d.cache)) continue;
        const Mesh::GridLayout& grid = *d.mesh->gridLayout();
        const float z = d.mesh->vertices().front().z;
        const glm::mat4 toClip = frame.viewProjection * d.model;
        glm::vec2 corner[4];
        bool behind = false;
        for (int i = 0; i < 4; ++i) {
            const glm::vec2 at = grid.origin + grid.size * glm::vec2(i & 1, (i >> 1) & 1);
            const glm::vec4 clip = toClip * glm::vec4(at, z, 1.0f);
            behind = behind || clip.w <= 0.0f;
            corner[i] = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
        }
        constexpr float kSquare = 0.01f;  // pixels
        if (behind || std::abs(corner[0].x - corner[2].x) > kSquare ||
            std::abs(corner[1].x - corner[3].x) > kSquare ||
            std::abs(corner[0].y - corner[1].y) > kSquare ||
            std::abs(corner[2].y - corner[3].y) > kSquare)
            continue;
        const glm::vec2 lo = glm::min(corner[0], corner[3]), hi = glm::max(corner[0], corner[3]);
        if (lo.x > 0.0f || hi.x < screen.x) continue;
        // Rows whose pixel centres lie inside, with a row to spare on each side.
        const int top = static_cast<int>(std::ceil(lo.y)) + 1;
        const int bottom = static_cast<int>(std::floor(hi.y)) - 1;
        if (bottom <= top) continue;
        if (top <= first)
            first = std::max(first, bottom);
        else if (bottom >= end)
            end = std::min(end, top);
    }
    return {first, std::max(first, end)};
}

// A software renderer (SwiftShader in a browser, llvmpipe) compiles a program's code for the
// state it is drawn in at its first draw: tens of milliseconds a program, which stalled the
// frame of the first ore mined and the explosion's. So each program is drawn once as soon as
// it is built, before the frame's clear, in every state the frame draws it in, and clipped to
// one pixel the clear then covers: the compiling happens before the first frame is shown.
// llvmpipe's code is for the textures' sizes and wrap modes too, so a grid look (read through
// its colour map, maybe cached) is drawn again with the textures and cache of the first real
// grid of it in view, in the frame that first shows one; the warm-up mesh's maps are small.
void Renderer::warmUpPrograms(const std::vector<Draw>& opaque, const std::vector<Draw>& blended) {
    // Every program built gets a new serial: none since the last warm-up, nothing to do.
    const bool looksCold = warmedSerial_ != programSerial_;
    // The frame's draws are looked through only while a grid look is still to be warmed so.
    std::vector<const Draw*> grids;
    const bool gridsCold = std::any_of(looks_.begin(), looks_.end(), [](const auto& entry) {
        return entry.second->readsGrid() && !entry.second->warmOnGrid;
    });
    if (gridsCold)
        for (const auto* list : {&opaque, &blended})
            for (const Draw& d : *list) {
                const Program& p = *d.program;
                if (!p.warmOnGrid && p.drawnAsRectangle(*d.gpu) && (!p.cached || d.cache)) {
                    p.warmOnGrid = true;
                    grids.push_back(&d);
                }
            }
    if (!looksCold && particlesWarm_ && grids.empty()) return;
    warmedSerial_ = programSerial_;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    if (looksCold || !grids.empty()) {
        const glm::mat4 identity(1.0f);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        glBufferData(GL_ARRAY_BUFFER, sizeof(identity), glm::value_ptr(identity), GL_STREAM_DRAW);
        instancesSent_.assign(1, identity);
    }
    // With the offset it is drawn with over its cache (see drawWhole).
    const auto warmWhole = [&](const Program& whole, const Program& owner, const Draw* on) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(0.0f, -1.0f);
        warmUp(whole, owner, on);
        glPolygonOffset(0.0f, 0.0f);
        glDisable(GL_POLYGON_OFFSET_FILL);
    };
    if (looksCold) {
        if (!plain_->warm) warmUp(*plain_, *plain_);
        if (plainOutline_ && !plainOutline_->warm) warmUp(*plainOutline_, *plain_);
        for (const auto& [name, program] : looks_) {
            if (!program->warm) warmUp(*program, *program);
            if (program->whole && !program->whole->warm)
                warmWhole(*program->whole, *program, nullptr);
        }
    }
    for (const Draw* d : grids) {
        warmUp(*d->program, *d->program, d);
        if (d->program->whole) warmWhole(*d->program->whole, *d->program, d);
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

// Draws `p` (a program of `owner`'s look, which holds the look's textures) in the state the
// frame draws it in, on the warm-up mesh or on a real grid's textures.
void Renderer::warmUp(const Program& p, const Program& owner, const Draw* on) {
    p.warm = true;
    p.framed = 0;  // the warm-up sets its own matrices and units
    p.unitsSet = false;
    const MeshBuffers::Gpu* gpu =
        on ? on->gpu : buffers_->sync(warmUpMesh_, frame_, engine_->log(), p.readsGrid());
    if (!gpu) return;
    const glm::mat4 identity(1.0f);
    glUseProgram(p.shader.id());
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(identity));
    for (std::size_t i = 0; i < owner.textures.size(); ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + i));
        glBindTexture(GL_TEXTURE_2D, owner.textures[i]->id());
        glUniform1i(p.textureUniforms[i], static_cast<GLint>(1 + i));
    }
    const bool rectangle = p.drawnAsRectangle(*gpu);
    const GLuint cacheTexture = on && on->cache ? on->cache->texture() : gpu->colorMap;
    if (p.cached && cacheTexture) {  // without a real cache any texture will do
        glUniform1i(p.lookCache, owner.cacheUnit());
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + owner.cacheUnit()));
        glBindTexture(GL_TEXTURE_2D, cacheTexture);
    }
    if (rectangle) {
        glUniform1i(p.colorMap, 0);
        glUniform1i(p.plainMap, owner.plainUnit());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gpu->colorMap);
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + owner.plainUnit()));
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
            // And as copies drawn as one mesh (their matrices per vertex, see MeshCopies).
            if (!warmCopies_) warmCopies_ = std::make_unique<MeshCopies>();
            const glm::mat4 models[2] = {identity, identity};
            std::size_t sent = 0;
            const GLsizei indices = warmCopies_->prepare(*warmUpMesh_, models, 2, sent);
            glDrawElements(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr);
            glBindVertexArray(gpu->vao);
        }
    };
    // Opaque, then see-through (a material's alpha under 1); an additive look only the latter.
    if (!p.blended()) drawOnce(false);
    drawOnce(true);
    if (p.cached && cacheTexture) {  // not left bound where a frame draws into it
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + owner.cacheUnit()));
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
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

// Frame-wide uniforms and the look's textures; `owner` holds the textures (a cached stage
// shares its look's).
void Renderer::useProgram(const Program& p, const Program& owner, const FrameUniforms& frame) {
    glUseProgram(p.shader.id());
    // A program keeps its uniforms: the texture units and the light are set once, those of
    // the frame at its first use in the frame.
    if (!p.unitsSet) {
        p.unitsSet = true;
        glUniform3fv(p.towardLight, 1, glm::value_ptr(kTowardLight));
        for (std::size_t i = 0; i < owner.textures.size(); ++i)
            glUniform1i(p.textureUniforms[i], static_cast<GLint>(1 + i));
        glUniform1i(p.colorMap, 0);
        glUniform1i(p.plainMap, owner.plainUnit());
        glUniform1i(p.lookCache, owner.cacheUnit());
    }
    if (p.framed != frame_) {
        p.framed = frame_;
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
        glUniform3fv(p.camera, 1, glm::value_ptr(frame.eye));
        glUniform1f(p.time, frame.time);
    }
    if (owner.textures.empty()) return;
    for (std::size_t i = 0; i < owner.textures.size(); ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + i));
        glBindTexture(GL_TEXTURE_2D, owner.textures[i]->id());
    }
    glActiveTexture(GL_TEXTURE0);
}

// The object's uniforms: its matrix, its material and the mesh's colour map.
void Renderer::setDrawUniforms(const Program& p, const Program& owner, const Draw& d) {
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.model));
    glUniform4fv(p.color, 1, glm::value_ptr(d.material->color));
    for (const auto& [name, value] : d.material->parameters) glUniform1f(p.parameter(name), value);
    if (owner.look.vertexColorMap && d.gpu->colorMap) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, d.gpu->colorMap);
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + owner.plainUnit()));
        glBindTexture(GL_TEXTURE_2D, d.gpu->plainMap);
        glActiveTexture(GL_TEXTURE0);
        if (const auto& grid = d.mesh->gridLayout())
            glUniform4f(p.grid, grid->origin.x, grid->origin.y, grid->size.x, grid->size.y);
    }
}

void Renderer::collectMeshes(const Camera& cam, std::vector<Draw>& opaque,
                             std::vector<Draw>& blended) {
    const glm::vec3 eye = cam.transform().position();
    const glm::mat4 viewProjection = cam.projection() * cam.view();
    for (MeshRenderer* mr : drawn_->meshes) {
        if (!mr->enabled()) continue;
        const MeshFilter* filter = mr->gameObject().getComponent<MeshFilter>();
        if (!filter || !filter->sharedMeshPtr()) continue;
        const Material& material = mr->material();
        const Program* program = &programFor(material.look);
        const bool cached = program->cached != nullptr;
        const MeshBuffers::Gpu* gpu =
            buffers_->sync(filter->sharedMeshPtr(), frame_, engine_->log(),
                           program->look.vertexColorMap || cached);
        if (!gpu) continue;
        // A cached look needs a flat grid, drawn as its rectangle.
        if (cached && !gpu->rectVao) {
            if (reported_.insert(material.look + " (cached)").second)
                engine_->log().warning("renderer: look '" + material.look +
                                       "' keeps a cache, which only a grid mesh can have; "
                                       "drawing '" +
                                       filter->sharedMesh()->name() + "' plain");
            program = plain_.get();
        }
        const glm::mat4 model = mr->transform().localToWorld();
        const Mesh& mesh = *filter->sharedMesh();
        if (outsideView(viewProjection * model, mesh.boundsMin(), mesh.boundsMax())) continue;
        const glm::vec3 centre =
            glm::vec3(model * glm::vec4((mesh.boundsMin() + mesh.boundsMax()) * 0.5f, 1.0f));
        Draw d{gpu, &mesh, model, &material, program, glm::length(centre - eye), &mr->gameObject()};
        (material.color.a < 0.999f || program->blended() ? blended : opaque).push_back(d);
    }
    std::stable_sort(blended.begin(), blended.end(), [](const Draw& a, const Draw& b) {
        if (a.material->sortOrder != b.material->sortOrder)
            return a.material->sortOrder < b.material->sortOrder;
        return a.distance > b.distance;
    });
    // Opaque draws grouped by program, then by mesh, so that copies of one object (ore of a
    // kind, path points) become one instanced call; within a group, the scene order. Cached
    // looks (large grounds behind the rest) come last: what stands in front of them has
    // filled the depth buffer, so their pixels there are skipped.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) {
        const bool ac = a.program->cached != nullptr, bc = b.program->cached != nullptr;
        if (ac != bc) return bc;
        if (a.program != b.program) return a.program < b.program;
        return a.gpu < b.gpu;
    });
}

void Renderer::updateCaches(std::vector<Draw>& draws, const FrameUniforms& frame, bool defer) {
    for (Draw& d : draws) {
        if (!d.program->cached) continue;
        std::unique_ptr<Cache>& cache = caches_[d.owner];
        if (!cache) cache = std::make_unique<Cache>();
        cache->usedFrame = frame_;
        updateCache(*cache, d, frame, defer);
        d.cache = cache->failed ? nullptr : &cache->texels;
    }
    glDisable(GL_SCISSOR_TEST);
}

// Draws again the cache's texels that are not up to date for this frame.
void Renderer::updateCache(Cache& cache, const Draw& d, const FrameUniforms& frame, bool defer) {
    if (cache.failed) return;
    const Mesh::GridLayout& grid = *d.mesh->gridLayout();
    const float planeZ = d.mesh->vertices().front().z;
    LookCache& texels = cache.texels;
    // What the texels were drawn from.
    const glm::vec3 planePoint = glm::vec3(d.model * glm::vec4(0.0f, 0.0f, planeZ, 1.0f));
    const bool side = glm::dot(glm::vec3(d.model[2]), frame.eye - planePoint) >= 0.0f;
    if (cache.gpu != d.gpu || cache.program != d.program->serial || cache.model != d.model ||
        cache.color != d.material->color || cache.parameters != d.material->parameters ||
        cache.cameraSide != side) {
        cache.gpu = d.gpu;
        cache.program = d.program->serial;
        cache.model = d.model;
        cache.color = d.material->color;
        cache.parameters = d.material->parameters;
        cache.cameraSide = side;
        cache.seenChanges = d.gpu->changes;
        texels.invalidate();
    }
    const auto view =
        LookCache::viewOf(frame.viewProjection * d.model, planeZ, grid.origin,
                          grid.origin + grid.size, {frame.screen.width, frame.screen.height});
    // Nothing of the plane is seen: its changes wait until it is.
    if (!view) return;
    // The mesh's colours that changed since the cache last looked.
    std::vector<glm::ivec4> boxes;
    if (d.gpu->changes != cache.seenChanges) {
        if (d.gpu->changesBefore == cache.seenChanges && !d.gpu->changedAll)
            boxes = d.gpu->changedBoxes;
        else
            texels.invalidate();
        cache.seenChanges = d.gpu->changes;
    }
    texels.resize(LookCache::sizeFor({frame.screen.width, frame.screen.height}, maxTextureSize_));
    if (!texels.prepareTexture()) {
        cache.failed = true;
        engine_->log().error("renderer: the cache of look '" + d.program->look.name +
                             "' cannot be drawn into; drawing it plain");
        return;
    }
    const glm::vec2 cell = grid.size / glm::vec2(grid.columns, grid.rows);
    // Changes too large to wait are drawn into the texture in this frame; a move of the
    // window then takes only the rows the view needs (the restart whitens a whole dug column
    // as the camera starts back up).
    float changedTexels = 0.0f;
    for (const glm::ivec4& b : boxes) {
        const glm::vec2 extent = glm::vec2(b.z - b.x, b.w - b.y) * cell * texels.density();
        changedTexels += extent.x * extent.y;
    }
    const float windowTexels = static_cast<float>(texels.size().x) * texels.size().y;
    std::vector<LookCache::Rect> stale =
        texels.follow(*view, changedTexels * LookCache::kFoldShare > windowTexels);
    std::vector<LookCache::Rect> changed;
    for (const glm::ivec4& b : boxes) {
        const glm::vec2 min = grid.origin + (glm::vec2(b.x, b.y) - kChangeReachVertices) * cell;
        const glm::vec2 max = grid.origin + (glm::vec2(b.z, b.w) + kChangeReachVertices) * cell;
        const LookCache::Rect r = texels.texelsOf(min, max, kChangeReachTexels);
        if (!r.empty()) changed.push_back(r);
    }
    // A blended draw cannot be drawn over itself, so its boxes go into the cache at once.
    stale = texels.plan(std::move(stale), changed, defer);
    if (stale.empty()) return;
    ++stats_.cachePasses;

    const Program& p = *d.program->cached;
    glBindFramebuffer(GL_FRAMEBUFFER, texels.framebuffer());
    const glm::ivec2 size = texels.size();
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    useProgram(p, *d.program, frame);
    setDrawUniforms(p, *d.program, d);
    glUniform1f(p.cachePlane, planeZ);
    glBindVertexArray(emptyVao_);
    // Texel coordinates (storage + wrap * size) / density, through clip space -1..1.
    const glm::vec2 half = glm::vec2(size) / (2.0f * texels.density());
    for (const LookCache::Rect& r : stale)
        for (const LookCache::Piece& piece : LookCache::pieces(r, size)) {
            const LookCache::Rect& at = piece.storage;
            glScissor(at.x0, at.y0, at.x1 - at.x0, at.y1 - at.y0);
            const glm::vec2 offset = half + glm::vec2(piece.wrap * size) / texels.density();
            glUniform4f(p.cacheToLocal, half.x, half.y, offset.x, offset.y);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            stats_.cacheTexels += at.area();
            ++stats_.cacheDraws;
        }
}

// Over a cached look's rectangle, just drawn from its cache: the boxes the cache does not hold
// yet, drawn with the whole look (the rectangle again, cut to each box's pixels). The
// rectangle is drawn the same way twice, so its depth passes where it did; a little nearer
// still, so that no rounding leaves a pixel of the cache's.
void Renderer::drawWhole(const Draw& d, const FrameUniforms& frame) {
    const Program& p = *d.program->whole;
    useProgram(p, *d.program, frame);
    setDrawUniforms(p, *d.program, d);
    const glm::mat4 toClip = frame.viewProjection * d.model;
    const float planeZ = d.mesh->vertices().front().z;
    const glm::ivec2 pixels(frame.screen.width, frame.screen.height);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.0f, -1.0f);
    for (const LookCache::Rect& r : d.cache->pending()) {
        const LookCache::Rect at = d.cache->pixelsOf(r, toClip, planeZ, pixels);
        if (at.empty()) continue;
        glScissor(at.x0, at.y0, at.x1 - at.x0, at.y1 - at.y0);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
        stats_.triangles += 2;
        stats_.wholePixels += at.area();
        ++stats_.wholeDraws;
        ++stats_.drawCalls;
    }
    glPolygonOffset(0.0f, 0.0f);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
}

// Points the bound vertex array's instance matrices at instances_[first, first + count).
// Natively each instanced draw's matrices are sent for it, to the start of the one buffer:
// Mesa's software renderer (llvmpipe) compiled its vertex code anew, 25-50 ms on the main
// thread, for each place in a buffer that an instanced draw had not read from before, and an
// object's place in the frame's list moves as others come and go (the first explosion's
// scorch and glow, an ore alone in view). The browser build keeps the frame's one upload, calls
// being dearer there; whether its renderer has the same habit is not measured.
void Renderer::bindInstances(std::size_t first, std::size_t count) {
#ifdef __EMSCRIPTEN__
    constexpr bool eachFromStart = false;
#else
    constexpr bool eachFromStart = true;
#endif
    const std::size_t from = eachFromStart ? first : 0;
    const std::size_t sent = eachFromStart ? count : instances_.size();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (instancesSent_.size() != sent ||
        !std::equal(instancesSent_.begin(), instancesSent_.end(), instances_.begin() + from)) {
        instancesSent_.assign(instances_.begin() + from, instances_.begin() + from + sent);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sent * sizeof(glm::mat4)),
                     instancesSent_.data(), GL_STREAM_DRAW);
        stats_.streamedBytes += sent * sizeof(glm::mat4);
    }
    const std::size_t at = eachFromStart ? 0 : first;
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(
            MeshBuffers::kInstanceAttribute + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
            reinterpret_cast<const void*>(at * sizeof(glm::mat4) + column * sizeof(glm::vec4)));
}

void Renderer::drawMeshes(const Camera* cam, const std::vector<Draw>& opaque,
                          const std::vector<Draw>& blended, const FrameUniforms& frame) {
    const glm::mat4& viewProjection = frame.viewProjection;
    copyBatches_.clear();
    // Every instance's matrix, in draw order (sent by bindInstances).
    instances_.clear();
    for (const auto* list : {&opaque, &blended})
        for (const Draw& d : *list) instances_.push_back(d.model);

    const Program* bound = nullptr;
    const auto use = [&](const Program& p) {
        if (bound == &p) return;
        bound = &p;
        // Frame-wide uniforms are set when a program is first used in the frame; cheap enough
        // to repeat for the few programs there are.
        useProgram(p, p, frame);
    };
    // Objects with their own cache are drawn one by one.
    const auto sameBatch = [](const Draw& a, const Draw& b) {
        return a.gpu == b.gpu && a.program == b.program && !a.program->cached &&
               (a.material == b.material || (a.material->color == b.material->color &&
                                             a.material->parameters == b.material->parameters));
    };
    std::size_t instance = 0;  // of the list's first draw in instances_
    // The blend function matters only while blending, and is set when it changes.
    bool blending = false;
    int additive = -1;
    const auto drawAll = [&](const std::vector<Draw>& list) {
        for (std::size_t first = 0; first < list.size();) {
            std::size_t end = first + 1;
            while (end < list.size() && sameBatch(list[first], list[end])) ++end;
            const Draw& d = list[first];
            const auto count = static_cast<GLsizei>(end - first);
            const Program& p = *d.program;
            if (p.cached && !d.cache) {  // its cache is not in view or could not be made
                first = end;
                continue;
            }
            // A grid read through its colour map is drawn as its rectangle.
            const bool rectangle = p.drawnAsRectangle(*d.gpu);
            // A small mesh drawn more than once: its copies as one mesh, brought up to date
            // here, drawn once the program's uniforms are set.
            MeshCopies* copies = nullptr;
            GLsizei copiedIndices = 0;
            if (!rectangle && MeshCopies::suits(*d.mesh, static_cast<std::size_t>(count))) {
                // Kept by mesh, program and the batch's place among that pair's batches in
                // the frame: objects' own materials come and go (a path's first point) and
                // must not each leave a set of buffers behind.
                const std::pair<const void*, const void*> pair{d.gpu, &p};
                const auto slot =
                    static_cast<int>(std::count(copyBatches_.begin(), copyBatches_.end(), pair));
                copyBatches_.push_back(pair);
                std::unique_ptr<MeshCopies>& held = copies_[{d.gpu, &p, slot}];
                if (!held) held = std::make_unique<MeshCopies>(&p == plain_.get() && plainOutline_);
                held->usedFrame = frame_;
                copiedIndices =
                    held->prepare(*d.mesh, &instances_[instance + first],
                                  static_cast<std::size_t>(count), stats_.streamedBytes);
                copies = held.get();
            }
            // Copies drawn as their outline's rectangle (only the plain look's have one) use
            // the plain look's outline program.
            const MeshCopies::Polygon* outline = copies ? copies->polygon() : nullptr;
            const Program& drawn = outline ? *plainOutline_ : p;
            use(drawn);
            if (blending && additive != int{p.look.additive}) {
                additive = p.look.additive;
                if (p.look.additive)
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                        GL_ONE_MINUS_SRC_ALPHA);
            }
            setDrawUniforms(drawn, p, d);
            if (d.cache) {
                glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + p.cacheUnit()));
                glBindTexture(GL_TEXTURE_2D, d.cache->texture());
                glActiveTexture(GL_TEXTURE0);
                const glm::vec2 scale = d.cache->sampleScale();
                glUniform2f(p.lookCacheScale, scale.x, scale.y);
            }
            if (copies) {
                if (outline) {
                    glUniform3fv(drawn.edges, static_cast<GLsizei>(outline->edges.size()),
                                 glm::value_ptr(outline->edges.front()));
                    glUniform1i(drawn.edgeCount, static_cast<GLint>(outline->edges.size()));
                }
                glDrawElements(GL_TRIANGLES, copiedIndices, GL_UNSIGNED_INT, nullptr);
                stats_.triangles += static_cast<std::size_t>(copiedIndices) / 3;
                ++stats_.drawCalls;
                first = end;
                continue;
            }
            glBindVertexArray(rectangle ? d.gpu->rectVao : d.gpu->vao);
            bindInstances(instance + first, static_cast<std::size_t>(count));
            if (rectangle) {
                // Without a colour array the look's vColor is the constant below: the marks
                // come from the map alone.
                glVertexAttrib4f(1, 0.0f, 0.0f, 0.0f, 1.0f);
                glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
                stats_.triangles += 2 * static_cast<std::size_t>(count);
                ++stats_.drawCalls;
                if (d.cache) {  // not left bound where the next frame draws into it
                    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + p.cacheUnit()));
                    glBindTexture(GL_TEXTURE_2D, 0);
                    glActiveTexture(GL_TEXTURE0);
                    if (!d.cache->pending().empty()) {
                        drawWhole(d, frame);
                        bound = nullptr;
                    }
                }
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
    if (const auto [first, end] = skyRows(opaque, frame); end > first) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, first, frame.screen.width, end - first);
        drawSky(cam);
        glDisable(GL_SCISSOR_TEST);
    }
    bound = nullptr;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    blending = true;
    drawAll(blended);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
