// The whole frame of the dig in a real (off-screen) window: the game's frame, drawing it with
// the renderer and showing it, at the two screen sizes a player meets, with and without
// multisampling. The finger draws a route down and back and forth while the drill digs, as in
// DigFrameBench. Counters: the bytes sent for meshes each frame (the painted colours), the
// vertices whose colour changed, the triangles drawn after culling and the draw calls (the
// widgets' counted apart, widgetDraws); the
// texels of the ground's cache drawn again a frame, the draws that did it, the passes that drew
// into the cache (each one a scene of its own for the GPU) and the memory the caches hold; the
// draws of the ground whole where its cache is behind, and the pixels they were cut to.
//
// The floor frame is what any frame at that size costs on this GPU through the same renderer
// and window: the clear and one full-screen quad sampling a texture (1024 x 1024, mipmapped,
// as the ground's earth is). `cpuMs/frame` is the CPU time of the whole process a frame, the
// software renderer's threads included: on a shared, loaded machine it varies far less than
// the wall time. A digging frame over the floor frame of the same size says how
// far the game's drawing is from the least a textured picture costs.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/GameSession.h"
#include "app/icons/GameIcons.h"
#include "bench/render/OffscreenWindow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/geometry/Mesh.h"
#include "engine/gl/Renderer.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Looks.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteSheet.h"

namespace {

// The first dig's drill jumps into the ground by itself; the finger goes down once it has
// landed, and timing starts a little later.
constexpr int kPressFrame = 90;
constexpr int kWarmUpFrames = 120;

// CPU seconds the process has used, every thread's.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Process CPU time from the first measured frame to the last.
class CpuSpan {
public:
    void frame(int number) {
        if (number == kWarmUpFrames) start_ = processCpuSeconds();
        last_ = processCpuSeconds();
    }
    double msPerFrame(double frames) const { return (last_ - start_) * 1000.0 / frames; }

private:
    double start_ = 0, last_ = 0;
};

// `cell`: the ground's vertex spacing (0.1 by default; 0.032 gives about 1,000,000 vertices).
void digFrames(benchmark::State& state, float cell) {
    if (!bench::offscreenWindowReady(state)) return;
    const auto data = std::filesystem::temp_directory_path() / "drill-bench-window";
    drill::AppOptions options;
    options.dataDir = data.string();
    drill::GameSession session(options);
    session.layout().ground.cell = cell;
    engine::LogCapture quiet(session.engine().log());
    auto& e = session.engine();
    drill::icons::addGameIcons(engine::SpriteSheet::of(e), session.config());

    engine::WindowOptions window;
    window.width = static_cast<int>(state.range(0));
    window.height = window.width * 16 / 9;
    window.multisample = static_cast<int>(state.range(1));
    window.multisampleOnSoftware = true;
    window.vsync = false;
    window.holdFrameRate = false;
    window.fixedStep = true;

    int frame = 0;
    // The finger, in units of the 1080 x 1920 screen DigFrameBench uses, scaled to the window.
    glm::vec2 p(540, 700);
    const auto toScreen = [&](glm::vec2 q) {
        return q * static_cast<float>(e.screen().width) / 1080.0f;
    };
    double meshBytes = 0, changed = 0, triangles = 0, drawCalls = 0, cacheTexels = 0,
           cacheDraws = 0, cachePasses = 0, wholeDraws = 0, wholePixels = 0, cacheBytes = 0,
           widgetDraws = 0;
    // The frame's two halves: the engine's frame (the game and the draw calls), then showing it
    // (where the GPU, or the CPU rasteriser, finishes the picture).
    using Clock = std::chrono::steady_clock;
    Clock::time_point frameStart, frameEnd;
    double engineSeconds = 0, showSeconds = 0;
    window.beforeFrame = [&] {
        frameStart = Clock::now();
        if (frame > kWarmUpFrames)
            showSeconds += std::chrono::duration<double>(frameStart - frameEnd).count();
        if (frame == kPressFrame) e.input().press(toScreen(p));
        if (frame > kPressFrame) {
            p.x = 540 + 200 * std::sin(static_cast<float>(frame) * 0.05f);
            p.y = 700 + static_cast<float>(frame % 600);
            e.input().move(toScreen(p));
        }
    };
    engine::Renderer* renderer = nullptr;
    CpuSpan cpu;
    window.afterFrame = [&] {
        ++frame;
        frameEnd = Clock::now();
        cpu.frame(frame);
        if (frame <= kWarmUpFrames) return true;
        engineSeconds += std::chrono::duration<double>(frameEnd - frameStart).count();
        if (!renderer) renderer = e.findService<engine::Renderer>();
        const engine::FrameStats& s = renderer->lastFrame();
        meshBytes += static_cast<double>(s.meshBytes);
        changed += static_cast<double>(s.changedVertices);
        triangles += static_cast<double>(s.triangles);
        drawCalls += static_cast<double>(s.drawCalls);
        cacheTexels += static_cast<double>(s.cacheTexels);
        cacheDraws += static_cast<double>(s.cacheDraws);
        cachePasses += static_cast<double>(s.cachePasses);
        wholeDraws += static_cast<double>(s.wholeDraws);
        widgetDraws += static_cast<double>(s.widgetDraws);
        wholePixels += static_cast<double>(s.wholePixels);
        cacheBytes = std::max(cacheBytes, static_cast<double>(s.cacheBytes));
        return state.KeepRunning();
    };
    e.clock().useFixedFrames(1.0f / 60.0f);
    session.start();
    if (engine::Window::run(e, window) != 0) state.SkipWithError("the window could not run");
    const double frames = static_cast<double>(state.iterations());
    state.counters["meshBytes/frame"] = meshBytes / frames;
    state.counters["changedVertices/frame"] = changed / frames;
    state.counters["bytes/changedVertex"] = changed > 0 ? meshBytes / changed : 0.0;
    state.counters["triangles/frame"] = triangles / frames;
    state.counters["drawCalls/frame"] = drawCalls / frames;
    state.counters["cacheTexels/frame"] = cacheTexels / frames;
    state.counters["cacheDraws/frame"] = cacheDraws / frames;
    state.counters["cachePasses/frame"] = cachePasses / frames;
    state.counters["wholeDraws/frame"] = wholeDraws / frames;
    state.counters["widgetDraws/frame"] = widgetDraws / frames;
    state.counters["wholePixels/frame"] = wholePixels / frames;
    state.counters["cacheMB"] = cacheBytes / (1024.0 * 1024.0);
    state.counters["engineMs/frame"] = engineSeconds * 1000.0 / frames;
    state.counters["showMs/frame"] = showSeconds * 1000.0 / frames;
    state.counters["cpuMs/frame"] = cpu.msPerFrame(frames);
    std::filesystem::remove_all(data);
}

void BM_WindowDigFrame(benchmark::State& state) {
    digFrames(state, 0.1f);
}
BENCHMARK(BM_WindowDigFrame)
    ->ArgNames({"width", "samples"})
    ->Args({540, 0})
    ->Args({540, 4})
    ->Args({1080, 0})
    ->Args({1080, 4})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same on a ground of about 1,000,000 vertices.
void BM_WindowDigFrameFineGround(benchmark::State& state) {
    digFrames(state, 0.032f);
}
BENCHMARK(BM_WindowDigFrameFineGround)
    ->ArgNames({"width", "samples"})
    ->Args({540, 0})
    ->Args({1080, 0})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: a camera looking at one textured quad larger than its view.
void BM_WindowFloorFrame(benchmark::State& state) {
    if (!bench::offscreenWindowReady(state)) return;
    engine::Engine e;
    engine::Look look;
    look.name = "floor";
    look.fragment = R"(
in vec3 vLocal;
uniform sampler2D uPicture;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uPicture, vLocal.xy * 0.6).rgb, uColor.a); }
)";
    look.textures.push_back({"uPicture", 1024, R"(
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(vUv, fract(vUv.x * 7.0 + vUv.y * 13.0), 1.0); }
)"});
    engine::Looks::of(e).add(std::move(look));
    engine::GameObject& cameraObject = e.scene().createObject("Camera");
    cameraObject.transform().setPosition({0.0f, 0.0f, -10.0f});
    engine::Camera& camera = cameraObject.addComponent<engine::Camera>();
    camera.setOrthographic(true);
    camera.setOrthographicSize(1.0f);
    engine::GameObject& quad = e.scene().createObject("Floor");
    quad.addComponent<engine::MeshFilter>().setSharedMesh(std::make_shared<engine::Mesh>(
        engine::Mesh::grid("Floor", glm::vec3(-2.0f, -2.0f, 0.0f), glm::vec2(4.0f), 1, 1)));
    engine::Material material;
    material.look = "floor";
    quad.addComponent<engine::MeshRenderer>(material);

    engine::WindowOptions window;
    window.width = static_cast<int>(state.range(0));
    window.height = window.width * 16 / 9;
    window.multisample = 0;
    window.vsync = false;
    window.holdFrameRate = false;
    window.fixedStep = true;
    int frame = 0;
    double drawCalls = 0;
    CpuSpan cpu;
    window.afterFrame = [&] {
        cpu.frame(++frame);
        if (frame <= kWarmUpFrames) return true;
        drawCalls += static_cast<double>(e.findService<engine::Renderer>()->lastFrame().drawCalls);
        return state.KeepRunning();
    };
    e.clock().useFixedFrames(1.0f / 60.0f);
    if (engine::Window::run(e, window) != 0) state.SkipWithError("the window could not run");
    const double frames = static_cast<double>(state.iterations());
    state.counters["drawCalls/frame"] = drawCalls / frames;
    state.counters["cpuMs/frame"] = cpu.msPerFrame(frames);
}
BENCHMARK(BM_WindowFloorFrame)
    ->ArgName("width")
    ->Arg(540)
    ->Arg(1080)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
