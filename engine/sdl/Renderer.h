#pragma once
// Draws the scene into the current OpenGL context, as the last hook of the frame (the engine
// calls services' draw() after the late frame): the camera's background, every active mesh
// with its object's world matrix, particles, then the widgets on top in screen pixels.
// The window adds it and starts it once a context exists; until then, and after stop(), it
// draws nothing, so an engine that outlives its window keeps running headless.
//
// The camera is the one set with setCamera(), else the first active, enabled Camera in scene
// order. Ground materials (VertexColors::GroundMarks) turn the vertex marks into the look of
// earth, the drawn path and the dug tunnel; other materials multiply their base colour by the
// vertex colour and are lit flat from a fixed light.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace engine {

class Camera;
class EarthTexture;
class MeshBuffers;
class Overlay;
class ParticleBatch;
class ShaderProgram;

struct RendererOptions {
    // A TrueType font for the widgets' text; empty: DejaVu Sans Bold, else ImGui's own font.
    std::string fontPath;
};

class Renderer : public EngineService {
public:
    explicit Renderer(Engine& engine);
    ~Renderer() override;

    // Needs a current OpenGL 3.3 core or ES 3.0 context. Returns an empty string on success,
    // else what failed.
    std::string start(const RendererOptions& options);
    // Releases the GPU resources; the context must still be current.
    void stop();
    bool started() const { return started_; }

    void setCamera(Camera* camera) { camera_ = camera; }
    // The camera the next frame is drawn from (null: none, the frame shows a plain colour).
    Camera* camera() const;

    void draw() override;
    void sceneUnloaded() override;
    void objectDestroyed(GameObject& object) override;

    // GPU buffers held, one per live mesh drawn (for checks).
    std::size_t meshBufferCount() const;

private:
    struct Draw;
    void drawSky(const Camera* camera);
    void drawMeshes(const Camera& camera);

    Engine* engine_;
    Camera* camera_ = nullptr;
    bool started_ = false;
    bool glErrorLogged_ = false;
    std::uint64_t frame_ = 0;
    std::unique_ptr<MeshBuffers> buffers_;
    std::unique_ptr<ShaderProgram> groundShader_;
    std::unique_ptr<ShaderProgram> litShader_;
    std::unique_ptr<ShaderProgram> skyShader_;
    std::unique_ptr<EarthTexture> earth_;
    std::unique_ptr<Overlay> overlay_;
    std::unique_ptr<ParticleBatch> particles_;
    unsigned emptyVao_ = 0;
};

}  // namespace engine
