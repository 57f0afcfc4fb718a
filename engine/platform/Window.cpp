#include "engine/platform/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include "engine/core/Engine.h"
#include "engine/core/StartupTimeline.h"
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
Opened openContext(const char* title, int width, int height, Uint32 flags, bool preferGLES,
                   int samples) {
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

#ifdef __EMSCRIPTEN__
// Pixels per CSS pixel at most: a phone at 3x would draw nine times the pixels of 1x for a
// picture few can tell from 2x.
constexpr double kMaxPixelRatio = 2.0;

// The canvas's drawing buffer: its CSS box (laid out by the page) at the device's pixel
// ratio, capped. SDL sizes the buffer to the CSS box itself; the game sets it here.
ScreenSize wantedCanvasSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
    return {std::max(1, static_cast<int>(std::lround(cssW * ratio))),
            std::max(1, static_cast<int>(std::lround(cssH * ratio)))};
}

ScreenSize drawableSize(SDL_Window*) {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    return {w, h};
}

// The renderer's own name: WebGL reports only "WebKit WebGL", the extension tells the truth.
// (JavaScript: clang-format would break its operators.)
// clang-format off
EM_JS(char*, webglRendererName, (), {
    var gl = GL.currentContext ? GL.currentContext.GLctx : null;
    var text = "";
    if (gl) {
        var info = gl.getExtension("WEBGL_debug_renderer_info");
        text = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
    }
    return allocateUTF8(String(text));
});

EM_JS(int, browserHasWebGL2, (), { return typeof WebGL2RenderingContext != "undefined"; });
// clang-format on

std::string rendererName() {
    char* name = webglRendererName();
    std::string out = name ? name : "";
    std::free(name);
    return out;
}
#else
ScreenSize drawableSize(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
}

std::string rendererName() {
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}
#endif

// Mouse coordinates are in window points; the engine works in drawable pixels (HiDPI).
glm::vec2 toPixels(SDL_Window* window, int x, int y) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const ScreenSize px = drawableSize(window);
    const float sx = ww > 0 ? static_cast<float>(px.width) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(px.height) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

// Mesa's llvmpipe and softpipe, SwiftShader, or another renderer that runs on the CPU.
bool softwareRenderer(const std::string& renderer) {
    for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (renderer.find(cpu) != std::string::npos) return true;
    return false;
}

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

// The window's place and size before full screen. Without a window manager nothing restores
// them when full screen ends: the window kept the display's size and showed a zoomed crop.
struct WindowedPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

void toggleFullscreen(SDL_Window* window, WindowedPlace& windowed, Log& log) {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!full) {
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.width, &windowed.height);
    }
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        log.warning(std::string("window: cannot change full screen: ") + SDL_GetError());
        return;
    }
    if (full && windowed.width > 0 && windowed.height > 0) {
        SDL_SetWindowSize(window, windowed.width, windowed.height);
        SDL_SetWindowPosition(window, windowed.x, windowed.y);
    }
}

bool isQuit(const SDL_Event& e) {
    if (e.type == SDL_QUIT) return true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) return true;
    if (e.type == SDL_KEYDOWN)
        return e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK;
    return false;
}

}  // namespace

// The primary pointer: the left mouse button, or the first finger down until it lifts; other
// fingers are ignored meanwhile, and a cancelled touch (the window losing focus) is a release.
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
                // The browser's touchcancel arrives as a finger up too.
                if (source_ == Source::Finger && e.tfinger.fingerId == finger_)
                    release(fingerPixels(e, window));
                break;
            case SDL_WINDOWEVENT:
                // A pointer held while the window loses focus would never come up.
                if ((e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                     e.window.event == SDL_WINDOWEVENT_HIDDEN) &&
                    source_ != Source::None)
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

struct Window::Platform {
    SDL_Window* window = nullptr;
    WindowedPlace windowed;
    SDL_GLContext context = nullptr;
    Renderer* renderer = nullptr;
    std::unique_ptr<PointerFeed> pointer;
    bool vsync = false;
    bool firstFrameShown = false;
    double startTime = 0.0;
    Uint64 frequency = 1;
    Uint64 last = 0;
    // A multisampled framebuffer the frame is drawn into and resolved from (the browser: a
    // WebGL context's own antialiasing cannot be turned off once the renderer is known).
    int samples = 0;
    GLuint msaaFramebuffer = 0;
    GLuint msaaColor = 0;
    GLuint msaaDepth = 0;
    ScreenSize msaaSize{0, 0};

    void releaseMsaa() {
        if (msaaFramebuffer) glDeleteFramebuffers(1, &msaaFramebuffer);
        if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
        if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
        msaaFramebuffer = msaaColor = msaaDepth = 0;
        msaaSize = {0, 0};
    }
    // The multisampled target at the drawable's size; 0 when not in use.
    GLuint msaaTarget(ScreenSize size) {
        if (samples <= 0) return 0;
        if (msaaFramebuffer && msaaSize.width == size.width && msaaSize.height == size.height)
            return msaaFramebuffer;
        releaseMsaa();
        glGenFramebuffers(1, &msaaFramebuffer);
        glGenRenderbuffers(1, &msaaColor);
        glGenRenderbuffers(1, &msaaDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.width,
                                         size.height);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.width,
                                         size.height);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            releaseMsaa();
            samples = 0;
            return 0;
        }
        msaaSize = size;
        return msaaFramebuffer;
    }
    void resolveMsaa() {
        if (!msaaFramebuffer) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, msaaSize.width, msaaSize.height, 0, 0, msaaSize.width,
                          msaaSize.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

std::optional<std::string> Window::displayProblem(bool probeContext) {
#ifdef __EMSCRIPTEN__
    (void)probeContext;
    // The page has checked for WebGL 2 before starting the game; no probe context here (a
    // context made on the canvas fixes its settings for good).
    if (!browserHasWebGL2()) return std::string("this browser has no WebGL 2");
    return std::nullopt;
#else
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::string reason = std::string("no display: ") + SDL_GetError() +
                             " (SDL_VIDEODRIVER=offscreen draws without one)";
        return reason;
    }
    if (invisibleFallback()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return std::string(kNoDisplay);
    }
    if (!probeContext) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return std::nullopt;
    }
    Opened probe = openContext("", 16, 16, SDL_WINDOW_HIDDEN, false, 0);
    std::optional<std::string> problem;
    if (!probe.context) problem = probe.error;
    if (probe.context) SDL_GL_DeleteContext(probe.context);
    if (probe.window) SDL_DestroyWindow(probe.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return problem;
#endif
}

Window::Window(Engine& engine, const WindowOptions& options)
    : engine_(&engine), options_(options), platform_(std::make_unique<Platform>()) {}

Window::~Window() {
    Platform& p = *platform_;
    if (p.context) {
        SDL_GL_MakeCurrent(p.window, p.context);
        if (p.renderer) p.renderer->stop();
        p.releaseMsaa();
        SDL_GL_DeleteContext(p.context);
    }
    if (p.window) SDL_DestroyWindow(p.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<Window> Window::open(Engine& engine, const WindowOptions& options,
                                     std::string& error) {
    Log& log = engine.log();
    const auto fail = [&](const std::string& why) {
        error = why;
        log.error("window: " + why);
        return nullptr;
    };
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // the mouse is not also a finger
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // nor a finger also the mouse
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("no display: ") + SDL_GetError());
    std::unique_ptr<Window> self(new Window(engine, options));
    Platform& p = *self->platform_;
    if (invisibleFallback() && options.screenshotPath.empty()) return fail(kNoDisplay);

    Uint32 flags = 0;
#ifdef __EMSCRIPTEN__
    // The page lays the canvas out with CSS; SDL follows its box (resizable), the drawing
    // buffer's pixel ratio is set in step(). One context, without the browser's own
    // antialiasing: it is decided once the renderer's name is known (below).
    flags = SDL_WINDOW_RESIZABLE;
    const ScreenSize css = wantedCanvasSize();
    Opened opened = openContext(options.title.c_str(), css.width, css.height, flags, true, 0);
#else
    flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // One context, without multisampling: whether to smooth edges with samples is decided
    // once the renderer's name is known (below), and a software renderer gets none.
    Opened opened = openContext(options.title.c_str(), options.width, options.height, flags,
                                options.preferGLES, 0);
#endif
    p.window = opened.window;
    p.context = opened.context;
    if (!p.context) return fail(opened.error);
    StartupTimeline& times = StartupTimeline::of(engine);
    times.mark("context");
    SDL_GL_MakeCurrent(p.window, p.context);
    const std::string renderer = rendererName();
    const bool software = softwareRenderer(renderer);
    if (options.multisample > 0 && (!software || options.multisampleOnSoftware)) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        p.samples = std::min(options.multisample, static_cast<int>(most));
    } else if (options.multisample > 0) {
        // A CPU renderer pays for every sample; edges of the scene are smoothed in its looks.
        log.info("window: a software renderer: drawing without multisampling");
    }
    setIcon(p.window, options.icon, log);
    p.vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    log.info(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
             " on " + renderer + " (" + SDL_GetCurrentVideoDriver() + ")");

    p.renderer = engine.findService<Renderer>();
    if (!p.renderer) p.renderer = &engine.addService<Renderer>(engine);
    RendererOptions rendererOptions;
    rendererOptions.fontPath = options.fontPath;
#ifndef __EMSCRIPTEN__
    rendererOptions.cacheDir = options.cacheDir;
#endif
    if (std::string why = p.renderer->start(rendererOptions); !why.empty()) {
        p.renderer = nullptr;
        return fail(why);
    }

    if (!options.fixedStep) engine.clock().useRealTime();
    p.pointer = std::make_unique<PointerFeed>(engine.input());
    engine.setScreen(drawableSize(p.window));
    p.startTime = engine.clock().time();
    p.frequency = SDL_GetPerformanceFrequency();
    p.last = SDL_GetPerformanceCounter();
    return self;
}

void Window::toggleFullscreen() {
    ::engine::toggleFullscreen(platform_->window, platform_->windowed, engine_->log());
    engine_->setScreen(drawableSize(platform_->window));
}

ScreenSize Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(platform_->window, &w, &h);
    return {w, h};
}

bool Window::step() {
    if (!running_) return false;
    Platform& p = *platform_;
    Log& log = engine_->log();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (isQuit(e)) running_ = false;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
            toggleFullscreen();
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            engine_->setScreen(drawableSize(p.window));
        p.pointer->handle(e, p.window);
    }
    if (!running_) return false;
#ifdef __EMSCRIPTEN__
    // The page's layout or the pixel ratio may have changed (rotation, zoom): the drawing
    // buffer follows the canvas's box.
    const ScreenSize wanted = wantedCanvasSize();
    const ScreenSize have = drawableSize(p.window);
    if (wanted.width != have.width || wanted.height != have.height)
        emscripten_set_canvas_element_size("#canvas", wanted.width, wanted.height);
    const ScreenSize screen = drawableSize(p.window);
    if (screen.width != engine_->screen().width || screen.height != engine_->screen().height)
        engine_->setScreen(screen);
#endif

    const Uint64 now = SDL_GetPerformanceCounter();
    const float delta =
        static_cast<float>(static_cast<double>(now - p.last) / static_cast<double>(p.frequency));
    p.last = now;
    if (options_.beforeFrame) options_.beforeFrame();
    p.renderer->setTargetFramebuffer(p.msaaTarget(engine_->screen()));
    engine_->runFrame(delta);
    p.resolveMsaa();
    if (options_.afterFrame && !options_.afterFrame()) {
        running_ = false;
        return false;
    }

    if (!options_.screenshotPath.empty() &&
        engine_->clock().time() - p.startTime >= options_.screenshotAfterSeconds) {
        const ScreenSize s = drawableSize(p.window);
        if (std::string error = Screenshot::write(options_.screenshotPath, s.width, s.height);
            !error.empty()) {
            log.error("window: " + error);
            result_ = 1;
        } else {
            log.info("window: screenshot written to " + options_.screenshotPath);
        }
        running_ = false;
        return false;
    }
    SDL_GL_SwapWindow(p.window);
    if (!p.firstFrameShown) {
        p.firstFrameShown = true;
        StartupTimeline& times = StartupTimeline::of(*engine_);
        times.mark("first frame");
#ifdef __EMSCRIPTEN__
        // The page's clock starts when the page does: start to first frame, for the figures.
        log.info(fmt::format("window: first frame shown {:.0f} ms after the page opened ({})",
                             emscripten_get_now(), times.summary()));
#else
        log.info(fmt::format("window: first frame shown {:.0f} ms after the start ({})",
                             StartupTimeline::sinceProcessStart(), times.summary()));
#endif
    }
#ifndef __EMSCRIPTEN__
    // Without vsync (offscreen, some drivers) hold about 60 frames a second. The browser
    // paces frames itself (a delay there would be a busy wait).
    if (!p.vsync && options_.holdFrameRate && options_.screenshotPath.empty()) {
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) /
                             static_cast<double>(p.frequency);
        if (spent < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
    }
#endif
    return true;
}

int Window::run(Engine& engine, const WindowOptions& options) {
    std::string error;
    std::unique_ptr<Window> window = open(engine, options, error);
    if (!window) return 1;
    while (window->step()) {
    }
    return window->result();
}

}  // namespace engine
