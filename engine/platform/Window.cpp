#include "engine/platform/Window.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/gl/Gl.h"
#include "engine/gl/Renderer.h"
#include "engine/gl/Screenshot.h"

namespace engine {

namespace {

enum class Api { Core33, ES30 };

void requestContext(Api api, int samples) {
    SDL_GL_ResetAttributes();
    if (api == Api::ES30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

struct Opened {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
};

// Tries the preferred API, then the other, with multisampling and then without.
Opened open(const char* title, int width, int height, Uint32 flags, bool preferGLES, int samples) {
    Opened out;
    const Api order[2] = {preferGLES ? Api::ES30 : Api::Core33,
                          preferGLES ? Api::Core33 : Api::ES30};
    for (Api api : order) {
        const std::vector<int> tries =
            samples > 0 ? std::vector<int>{samples, 0} : std::vector<int>{0};
        for (int attempt : tries) {
            requestContext(api, attempt);
            out.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, flags | SDL_WINDOW_OPENGL);
            if (!out.window) {
                out.error = std::string("cannot open a window: ") + SDL_GetError();
                continue;
            }
            out.context = SDL_GL_CreateContext(out.window);
            if (out.context) return out;
            out.error = std::string("cannot create an OpenGL 3.3 core or ES 3.0 context: ") +
                        SDL_GetError();
            SDL_DestroyWindow(out.window);
            out.window = nullptr;
        }
    }
    return out;
}

ScreenSize drawableSize(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
}

// Mouse coordinates are in window points; the engine works in drawable pixels (HiDPI).
glm::vec2 toPixels(SDL_Window* window, int x, int y) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const ScreenSize px = drawableSize(window);
    const float sx = ww > 0 ? static_cast<float>(px.width) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(px.height) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

// The primary pointer: the left mouse button, or the first finger down until it lifts.
class PointerFeed {
public:
    explicit PointerFeed(Input& input) : input_(&input) {}

    void handle(const SDL_Event& e, SDL_Window* window) {
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    return;
                if (source_ == Source::None)
                    press(Source::Mouse, toPixels(window, e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || source_ != Source::Mouse) return;
                move(toPixels(window, e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    source_ != Source::Mouse)
                    return;
                release(toPixels(window, e.button.x, e.button.y));
                break;
            case SDL_FINGERDOWN:
                if (source_ != Source::None) return;
                finger_ = e.tfinger.fingerId;
                press(Source::Finger, fingerPixels(e, window));
                break;
            case SDL_FINGERMOTION:
                if (source_ == Source::Finger && e.tfinger.fingerId == finger_)
                    move(fingerPixels(e, window));
                break;
            case SDL_FINGERUP:
                if (source_ == Source::Finger && e.tfinger.fingerId == finger_)
                    release(fingerPixels(e, window));
                break;
            case SDL_WINDOWEVENT:
                // A pointer held while the window loses focus would never come up.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && source_ != Source::None)
                    release(last_);
                break;
            default:
                break;
        }
    }

private:
    enum class Source { None, Mouse, Finger };

    static glm::vec2 fingerPixels(const SDL_Event& e, SDL_Window* window) {
        const ScreenSize px = drawableSize(window);
        return {e.tfinger.x * static_cast<float>(px.width),
                e.tfinger.y * static_cast<float>(px.height)};
    }
    void press(Source source, glm::vec2 p) {
        source_ = source;
        last_ = p;
        input_->press(p);
    }
    void move(glm::vec2 p) {
        last_ = p;
        input_->move(p);
    }
    void release(glm::vec2 p) {
        source_ = Source::None;
        input_->release(p);
    }

    Input* input_;
    Source source_ = Source::None;
    SDL_FingerID finger_ = 0;
    glm::vec2 last_{0.0f};
};

// SDL falls back to its offscreen driver when there is no display at all; a window nobody
// can see is only wanted when asked for by name.
bool invisibleFallback() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return !asked || name != asked;
}

const char* const kNoDisplay =
    "no display (SDL found only its offscreen driver; set SDL_VIDEODRIVER=offscreen to draw "
    "without one)";

void setIcon(SDL_Window* window, const Pixels& icon, Log& log) {
    if (icon.width <= 0 && icon.height <= 0) return;
    if (!icon.valid()) {
        log.warning("window: the icon's pixels do not match its size; the default icon is used");
        return;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.rgba.data()), icon.width,
                                           icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

void toggleFullscreen(SDL_Window* window, Log& log) {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        log.warning(std::string("window: cannot change full screen: ") + SDL_GetError());
}

// Mesa's llvmpipe and softpipe, or another renderer that runs on the CPU.
bool softwareRenderer() {
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) return false;
    const std::string renderer = name;
    for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (renderer.find(cpu) != std::string::npos) return true;
    return false;
}

bool isQuit(const SDL_Event& e) {
    if (e.type == SDL_QUIT) return true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) return true;
    if (e.type == SDL_KEYDOWN)
        return e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK;
    return false;
}

}  // namespace

std::optional<std::string> Window::displayProblem() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::string reason = std::string("no display: ") + SDL_GetError() +
                             " (SDL_VIDEODRIVER=offscreen draws without one)";
        return reason;
    }
    if (invisibleFallback()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return std::string(kNoDisplay);
    }
    Opened probe = open("", 16, 16, SDL_WINDOW_HIDDEN, false, 0);
    std::optional<std::string> problem;
    if (!probe.context) problem = probe.error;
    if (probe.context) SDL_GL_DeleteContext(probe.context);
    if (probe.window) SDL_DestroyWindow(probe.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return problem;
}

int Window::run(Engine& engine, const WindowOptions& options) {
    Log& log = engine.log();
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // the mouse is not also a finger
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log.error(std::string("window: no display: ") + SDL_GetError());
        return 1;
    }
    if (invisibleFallback() && options.screenshotPath.empty()) {
        log.error(std::string("window: ") + kNoDisplay);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 1;
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    Opened opened = open(options.title.c_str(), options.width, options.height, flags,
                         options.preferGLES, options.multisample);
    if (!opened.context) {
        log.error("window: " + opened.error);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 1;
    }
    SDL_GL_MakeCurrent(opened.window, opened.context);
    if (options.multisample > 0 && !options.multisampleOnSoftware && softwareRenderer()) {
        // A CPU renderer pays for every sample; edges of the scene are smoothed in its looks.
        SDL_GL_DeleteContext(opened.context);
        SDL_DestroyWindow(opened.window);
        opened = open(options.title.c_str(), options.width, options.height, flags,
                      options.preferGLES, 0);
        if (!opened.context) {
            log.error("window: " + opened.error);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return 1;
        }
        log.info("window: a software renderer: drawing without multisampling");
    }
    SDL_Window* window = opened.window;
    SDL_GL_MakeCurrent(window, opened.context);
    setIcon(window, options.icon, log);
    const bool vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    log.info(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
             " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (" +
             SDL_GetCurrentVideoDriver() + ")");

    Renderer* renderer = engine.findService<Renderer>();
    if (!renderer) renderer = &engine.addService<Renderer>(engine);
    RendererOptions rendererOptions;
    rendererOptions.fontPath = options.fontPath;
    if (std::string error = renderer->start(rendererOptions); !error.empty()) {
        log.error("window: " + error);
        SDL_GL_DeleteContext(opened.context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 1;
    }

    if (!options.fixedStep) engine.clock().useRealTime();
    PointerFeed pointer(engine.input());
    const auto resized = [&] {
        engine.setScreen(drawableSize(window));
    };
    resized();
    const double startTime = engine.clock().time();
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    int result = 0;
    bool running = true;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (isQuit(e)) running = false;
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
                toggleFullscreen(window, log);
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                resized();
            pointer.handle(e, window);
        }
        if (!running) break;

        const Uint64 now = SDL_GetPerformanceCounter();
        const float delta =
            static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
        last = now;
        if (options.beforeFrame) options.beforeFrame();
        engine.runFrame(delta);
        if (options.afterFrame && !options.afterFrame()) break;

        if (!options.screenshotPath.empty() &&
            engine.clock().time() - startTime >= options.screenshotAfterSeconds) {
            const ScreenSize s = drawableSize(window);
            if (std::string error = Screenshot::write(options.screenshotPath, s.width, s.height);
                !error.empty()) {
                log.error("window: " + error);
                result = 1;
            } else {
                log.info("window: screenshot written to " + options.screenshotPath);
            }
            break;
        }
        SDL_GL_SwapWindow(window);
        // Without vsync (offscreen, some drivers) hold about 60 frames a second.
        if (!vsync && options.holdFrameRate && options.screenshotPath.empty()) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) /
                                 static_cast<double>(frequency);
            if (spent < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
        }
    }

    renderer->stop();
    SDL_GL_DeleteContext(opened.context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
}

}  // namespace engine
