#pragma once
// Inside of engine_gl: the widgets drawn over the scene in screen pixels. Dear ImGui is used
// only as a 2D draw-list builder with a font atlas: no ImGui windows, and ImGui is fed no
// pointer input, so it never takes a click from the game (the UI service routes clicks).
// Its draw data is drawn here with our own GLSL ES 3.00 program, not with ImGui's backend,
// so the same code runs on desktop GL and on GL ES. Images name pictures of the SpriteSheet
// (packed into one texture here) or one of the shapes drawn as vectors: panel, button, bar,
// circle.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/BackgroundTask.h"
#include "engine/gl/Gl.h"
#include "engine/gl/ShaderProgram.h"

struct ImDrawList;
struct ImFont;
struct ImFontAtlas;
struct ImGuiContext;

namespace engine {

class Engine;
struct ScreenSize;
class Log;
struct Rect;
class Image;
class Text;
class Button;
class Widget;

class Overlay {
public:
    // Builds the program now; the font atlas is built beside the main thread and taken up by
    // the first draw.
    std::string start(const std::string& fontPath, Log& log);
    void stop();
    ~Overlay();
    // Draws the widgets given (those of active objects, in scene order, laid out in the
    // engine's screen units; the disabled ones are skipped) over a framebuffer of `pixels`.
    // Returns the bytes sent to the GPU.
    std::size_t draw(Engine& engine, ScreenSize pixels, const std::vector<const Widget*>& widgets);
    // The draw calls the last draw() made.
    std::size_t lastDrawCalls() const { return drawCalls_; }

private:
    void paintWidgets(Engine& engine, ImDrawList& list, const std::vector<const Widget*>& widgets);
    void paintImage(Engine& engine, ImDrawList& list, const Image& image, float alpha);
    void paintButton(Engine& engine, ImDrawList& list, const Button& button, const Rect& r,
                     float alpha);
    void paintText(ImDrawList& list, const Text& text, const Rect& r, float alpha);
    ImFont* fontFor(float size) const;
    void takeFonts();  // waits for the atlas, makes the ImGui context and uploads the atlas
    void packSprites(Engine& engine);
    std::size_t render(ScreenSize screen, ScreenSize pixels);

    ImGuiContext* context_ = nullptr;
    ImFontAtlas* atlas_ = nullptr;  // ours, shared with the context
    std::unique_ptr<BackgroundTask> fontTask_;
    std::vector<ImFont*> fonts_;  // one font baked at several sizes, smallest first
    ShaderProgram shader_;
    GLuint fontTexture_ = 0;
    float pixelsPerUnit_ = 1.0f;  // framebuffer pixels per screen unit, this frame
    // The sprite sheet's pictures packed into one texture: where each lies in it (0..1).
    struct SpriteUv {
        float u0, v0, u1, v1;
        float aspect;  // width / height of the picture
    };
    std::map<std::string, SpriteUv> sprites_;
    GLuint spriteTexture_ = 0;
    std::uint64_t spriteVersion_ = ~0ull;
    GLuint vao_ = 0;
    GLuint vertices_ = 0;
    GLuint indices_ = 0;
    std::size_t drawCalls_ = 0;
};

}  // namespace engine
