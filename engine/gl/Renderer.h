#pragma once
// Draws the scene into the current OpenGL context, as the last hook of the frame (the engine
// calls services' draw() after the late frame): the camera's background, every active mesh
// in view with its object's world matrix, particles, then the widgets on top in screen pixels.
// The window adds it and starts it once a context exists; until then, and after stop(), it
// draws nothing, so an engine that outlives its window keeps running headless.
//
// The camera is the one set with setCamera(), else the first active, enabled Camera in scene
// order. Each mesh is drawn with its material's look (engine/render/Looks.h): the game's own
// programs; a material with no look, or one whose look is unknown or did not build, is drawn
// with the plain look (base colour times vertex colour, lit flat from a fixed light).

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"

namespace engine {

class Camera;
class GameObject;
class LookCache;
class Mesh;
class MeshBuffers;
class MeshCopies;
class Overlay;
class ParticleBatch;
class ShaderProgram;
struct BakedTexture;
struct Look;

struct RendererOptions {
    // A TrueType font for the widgets' text; empty: DejaVu Sans Bold, else ImGui's own font.
    std::string fontPath;
    // Before drawing a frame, wait until the GPU has finished the one before the last. Without
    // it a driver that does not block on showing a frame (a software renderer drawing
    // off-screen) queues dozens of frames, each with its own command memory, and the next
    // texture upload waits for all of them. The browser paces frames itself and cannot wait on
    // the GPU.
    bool boundFramesInFlight = true;
    // Where looks' baked textures are kept between runs (empty: baked at every start).
    std::string cacheDir;
};

// What the last frame cost, for benchmarks and checks.
struct FrameStats {
    std::size_t meshBytes = 0;        // sent for meshes: geometry rebuilds and colour changes
    std::size_t changedVertices = 0;  // vertices whose colour changed since the last frame
    std::size_t streamedBytes = 0;    // particles and widgets, sent whole every frame
    std::size_t triangles = 0;        // mesh triangles drawn (after culling what is out of view)
    std::size_t drawCalls = 0;        // into the frame (draws into caches not counted)
    std::size_t widgetDraws = 0;      // draw calls of the widgets over the scene
    std::size_t cacheTexels = 0;      // texels of looks' caches drawn again
    std::size_t cacheDraws = 0;       // draw calls that did so
    std::size_t cachePasses = 0;      // passes that drew into a cache (one a cache at most)
    std::size_t wholeDraws = 0;       // draws of a look whole where its cache is behind
    std::size_t wholePixels = 0;      // pixels those draws were cut to
    std::size_t cacheBytes = 0;       // memory of the caches held
    std::size_t copiesBytes = 0;      // memory of the buffers of small meshes drawn as copies
};

class Renderer : public EngineService {
public:
    explicit Renderer(Engine& engine);
    ~Renderer() override;

    // Needs a current OpenGL 3.3 core or ES 3.0 context. Builds the plain look and every look
    // registered so far. Returns an empty string on success, else what failed.
    std::string start(const RendererOptions& options);
    // Releases the GPU resources; the context must still be current.
    void stop();
    bool started() const { return started_; }

    // The framebuffer's size in pixels when it differs from the engine's screen (a screen
    // laid out at a reference resolution); zero: the engine's screen.
    void setPixelSize(ScreenSize pixels) { pixels_ = pixels; }
    ScreenSize pixelSize() const;

    // Off: frames run without being drawn (a screenshot of a late frame draws only that one).
    // What changed meanwhile, the ground's marks included, is sent with the next drawn frame.
    void setDrawing(bool drawing) { drawing_ = drawing; }

    // The framebuffer frames are drawn into (0: the window's own); the platform's
    // multisampled target, resolved after the frame.
    void setTargetFramebuffer(unsigned framebuffer) { target_ = framebuffer; }

    void setCamera(Camera* camera) { camera_ = camera; }
    // The camera the next frame is drawn from (null: none, the frame shows a plain colour).
    Camera* camera() const;

    void draw() override;
    void sceneUnloaded() override;
    void objectDestroyed(GameObject& object) override;

    // GPU buffers held, one per live mesh drawn (for checks).
    std::size_t meshBufferCount() const;
    // Returns once the GPU has drawn everything asked of it so far (benchmarks time what a
    // frame costs to the last pixel; the game never waits like this).
    void waitUntilDrawn() const;
    const FrameStats& lastFrame() const { return stats_; }

private:
    struct Program;
    struct Draw;
    struct Cache;
    struct FrameUniforms;
    struct Drawn;
    std::string buildLook(const Look& look);
    std::string cacheFile(const Look& look, const BakedTexture& texture) const;
    void refreshLooks();
    const Program& programFor(const std::string& look);
    void useProgram(const Program& p, const Program& owner, const FrameUniforms& frame);
    void setDrawUniforms(const Program& p, const Program& owner, const Draw& d);
    void collectMeshes(const Camera& camera, std::vector<Draw>& opaque, std::vector<Draw>& blended);
    void updateCaches(std::vector<Draw>& draws, const FrameUniforms& frame, bool defer);
    void updateCache(Cache& cache, const Draw& d, const FrameUniforms& frame, bool defer);
    void drawWhole(const Draw& d, const FrameUniforms& frame);
    std::pair<int, int> skyRows(const std::vector<Draw>& opaque, const FrameUniforms& frame) const;
    void drawSky(const Camera* camera);
    void drawMeshes(const Camera* camera, const std::vector<Draw>& opaque,
                    const std::vector<Draw>& blended, const FrameUniforms& frame);
    void finishOldestFrame();
    void bindInstances(std::size_t first, std::size_t count);
    void warmUpPrograms(const std::vector<Draw>& opaque, const std::vector<Draw>& blended);
    void warmUp(const Program& program, const Program& owner, const Draw* on = nullptr);

    Engine* engine_;
    Camera* camera_ = nullptr;
    ScreenSize pixels_{0, 0};
    unsigned target_ = 0;
    bool started_ = false;
    bool drawing_ = true;
    bool glErrorLogged_ = false;
    std::uint64_t frame_ = 0;
    std::uint64_t looksVersion_ = ~0ull;
    std::unique_ptr<MeshBuffers> buffers_;
    std::unique_ptr<Program> plain_;
    // The plain look for copies drawn as their outline's rectangle (see MeshCopies); null in
    // the browser.
    std::unique_ptr<Program> plainOutline_;
    std::map<std::string, std::unique_ptr<Program>> looks_;
    std::set<std::string> reported_;  // looks already logged as missing or broken
    std::uint64_t programSerial_ = 0;
    std::map<const GameObject*, std::unique_ptr<Cache>> caches_;  // of cached looks, by object
    int maxTextureSize_ = 2048;
    std::unique_ptr<ShaderProgram> skyShader_;
    std::unique_ptr<Overlay> overlay_;
    std::unique_ptr<ParticleBatch> particles_;
    bool boundFramesInFlight_ = true;
    std::string cacheDir_;
    // The fences after the last two frames' commands (GLsync), by frame number modulo 2.
    std::array<void*, 2> framesInFlight_{};
    unsigned emptyVao_ = 0;
    unsigned instanceBuffer_ = 0;
    std::unique_ptr<Drawn> drawn_;  // what the frame draws, found in one walk of the scene
    std::vector<glm::mat4> instances_;
    std::vector<glm::mat4> instancesSent_;  // what the instance buffer holds
    // Copies of small meshes drawn as one mesh, by mesh, program and the batch's place among
    // that pair's batches in the frame (the frame's batches so far in copyBatches_).
    std::map<std::tuple<const void*, const void*, int>, std::unique_ptr<MeshCopies>> copies_;
    std::vector<std::pair<const void*, const void*>> copyBatches_;
    std::unique_ptr<MeshCopies> warmCopies_;
    std::shared_ptr<Mesh> warmUpMesh_;  // a one-cell grid over the whole clip space
    std::uint64_t warmedSerial_ = 0;    // programSerial_ at the last warm-up
    bool particlesWarm_ = false;
    FrameStats stats_;
};

}  // namespace engine
