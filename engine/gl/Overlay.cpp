/*
 * Turns a list of widgets into ImGui draw-list geometry each frame and sends it to the GPU with
 * its own shader. start() builds the program and the buffers while a background task bakes the
 * font atlas; the first draw() waits for that task, creates the ImGui context and uploads the
 * glyphs. Each draw() then repacks the sprites if their sheet's version changed, paints the
 * widgets in the order given into the foreground list, and hands the result to render(), which
 * merges commands where it can. Painting works in screen units; render() scales the clip
 * rectangles to framebuffer pixels. The caller's ImGui context is put back afterwards.
 */
#include "engine/gl/Overlay.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <imgui.h>

#include "engine/core/BackgroundTask.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gl/GpuTexture.h"
#include "engine/gl/Shaders.h"
#include "engine/render/SpriteSheet.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"

namespace engine {

namespace {

// In order of preference: start() takes the first one it can open, and only when no readable font
// path was given to it.
const char* kDefaultFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
// Text is drawn from the nearest baked size at or above the wanted one, so glyphs are only
// ever shrunk a little (sharp) rather than blown up (blurred).
constexpr float kBakedSizes[] = {18.0f, 36.0f, 72.0f, 128.0f};
// Latin-1, general punctuation (dashes, ellipsis), currency signs, arrows.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2010, 0x205E, 0x20A0, 0x20C0,
                                0x2190, 0x21FF, 0x2212, 0x2212, 0};

// Maps screen units with y down to clip space with y up: on an 800 x 600 screen the point (400,
// 150) becomes (0, 0.5). The string is not compiled alone; start() puts shaders::kSpareInputs in
// front of it.
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = keptPosition(vec4(aPosition.x / uScreen.x * 2.0 - 1.0,
                                    1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0));
}
)";

// One program serves both textures, so switching between text and pictures costs a uniform and not
// a program change. With uCoverage at 1 a texel of red 0.5 gives the vertex colour at half its
// alpha; at 0 the texel's own colour and alpha are multiplied in. The result is not premultiplied,
// which the blend function in render() relies on.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
uniform float uCoverage;  // 1: the atlas is the font's, its red channel the glyphs' coverage
out vec4 fragColor;
void main() {
    vec4 texel = texture(uAtlas, vUv);
    fragColor = vColor * mix(texel, vec4(1.0, 1.0, 1.0, texel.r), uCoverage);
}
)";

bool readable(const std::string& path) {
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

// The widget's alpha multiplies the colour's own before rounding: 0.5 and 0.5 give 0.25, stored as
// 64. Clamping comes first, so that a channel above 1 cannot spill into its neighbour's bits in
// the packed value.
ImU32 color(glm::vec4 c, float alpha) {
    const auto byte = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

constexpr float kPi = 3.14159265f;

ImVec2 shifted(ImVec2 p, float dx, float dy) {
    return {p.x + dx, p.y + dy};
}
ImVec2 topLeft(const Rect& r) {
    return {r.x, r.y};
}
ImVec2 bottomRight(const Rect& r) {
    return {r.x + r.width, r.y + r.height};
}

// Looks only at where the pointer is now, not at where the press began, so dragging a held pointer
// onto a button darkens it too.
bool pressedOver(Engine& engine, const Rect& r) {
    const Input& in = engine.input();
    return in.pointerHeld() && r.contains(in.pointerPosition());
}

// The look of a button's own graphic: greyed when it cannot be clicked, darker while held.
glm::vec4 buttonTint(Engine& engine, const Button& button, const Rect& r) {
    // Tested before the press, so a button that cannot be clicked does not darken under a held
    // pointer. Callers multiply the tint into their colour, so the 0.7 also makes the button
    // partly transparent.
    if (!button.isInteractable()) return {0.62f, 0.62f, 0.62f, 0.7f};
    if (pressedOver(engine, r)) return {0.82f, 0.82f, 0.82f, 1.0f};
    return glm::vec4(1.0f);
}

}  // namespace

// Returns an empty string on success, else the shader's error. Needs a current GL context. An
// unreadable font is only warned about, since there is a fallback for it.
std::string Overlay::start(const std::string& fontPath, Log& log) {
    IMGUI_CHECKVERSION();
    std::string path;
    if (!fontPath.empty()) {
        if (readable(fontPath))
            path = fontPath;
        else
            log.warning("renderer: cannot read font '" + fontPath + "', using the default font");
    }
    // Once a path is set, the empty() test keeps the later candidates from replacing it or even
    // being opened.
    for (const char* candidate : kDefaultFonts)
        if (path.empty() && readable(candidate)) path = candidate;
    if (path.empty())
        log.warning(
            "renderer: no DejaVu font found (install fonts-dejavu-core); text uses "
            "ImGui's small built-in font");
    // The atlas (tens of milliseconds of glyph rasterising) is built beside the rest of the
    // start and taken up by the first frame. It is ImGui's own code but needs no context, and
    // none is current meanwhile: the main thread makes ours only once the atlas is done.
    atlas_ = IM_NEW(ImFontAtlas)();
    // Until it is waited for, the task owns atlas_ and fonts_: nothing else may touch them, and
    // the Overlay must neither move nor go away. takeFonts(), stop() and the destructor all finish
    // the task before they use or free either.
    fontTask_ = std::make_unique<BackgroundTask>([this, path] {
        if (path.empty()) {
            fonts_.push_back(atlas_->AddFontDefault());
        } else {
            // The sizes ascend and so does fonts_, which fontFor() needs for its first match to be
            // the smallest that fits.
            for (float size : kBakedSizes) {
                ImFontConfig config;
                // Horizontal oversampling helps small glyphs most and doubles their width in the
                // atlas, so only the 18 pixel size pays for it.
                config.OversampleH = size < 30.0f ? 2 : 1;
                config.OversampleV = 1;
                // ImGui keeps the pointer to the glyph ranges until the atlas is built, which is
                // why that table has static storage.
                fonts_.push_back(
                    atlas_->AddFontFromFileTTF(path.c_str(), size, &config, kGlyphRanges));
            }
        }
        // The pixels are not used here. Asking for them makes ImGui rasterise the glyphs now, on
        // this thread; the same call in takeFonts() then just returns the finished bitmap.
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        atlas_->GetTexDataAsAlpha8(&pixels, &width, &height);
    });

    const std::string vertex = std::string(shaders::kSpareInputs) + kVertex;
    std::string error = shader_.build("widgets", vertex.c_str(), kFragment);
    // Leaving here keeps the GL names at 0 while the font task may still be running; stop() and
    // the destructor cope with both.
    if (!error.empty()) return error;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
    return {};
}

// The order matters: the task writes to the atlas, and the context points at it, so the atlas goes
// last. The context was given a shared atlas and does not free it itself. No GL names are deleted
// in this body; that is done by stop(), which also nulls both pointers, so nothing is freed twice.
Overlay::~Overlay() {
    fontTask_.reset();
    if (context_) ImGui::DestroyContext(context_);
    if (atlas_) IM_DELETE(atlas_);
}

void Overlay::takeFonts() {
    // A null task means the fonts were already taken up, or start() has not run; in the second
    // case context_ stays null and draw() gives up.
    if (!fontTask_) return;
    fontTask_->wait();
    fontTask_.reset();
    // CreateContext() puts back a context that was current before it, so ours has to be selected
    // explicitly, and the previous one is restored at the end.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext(atlas_);
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Null names stop ImGui from writing its settings and log files to the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    // Promises that ImDrawCmd::VtxOffset is honoured, which lets a list outgrow 65536 vertices
    // with 16-bit indices. render() keeps the promise by moving the attribute pointers.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    io.BackendRendererName = "drill_gles3";
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas_->GetTexDataAsAlpha8(&pixels, &width, &height);
    // The glyphs' coverage only (white text tinted by its colour): a quarter of RGBA's bytes.
    uploadCoverageTexture(fontTexture_, width, height, pixels);
    // The GL name travels inside ImGui's texture id: each text command carries it, and render()
    // casts it back and compares it with fontTexture_ to switch uCoverage. It must therefore
    // follow the upload, which fills in fontTexture_.
    atlas_->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(fontTexture_)));
    // Frees only the bitmap, now on the GPU; the glyph metrics stay, and paintText() measures and
    // wraps with them.
    atlas_->ClearTexData();
    ImGui::SetCurrentContext(previous);
}

// Needs the GL context still current. Everything is put back to its initial value, so a second
// stop() or the destructor finds nothing left to free, and start() can run again.
void Overlay::stop() {
    fontTask_.reset();  // waits for the atlas
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vertices_) glDeleteBuffers(1, &vertices_);
    if (indices_) glDeleteBuffers(1, &indices_);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (spriteTexture_) glDeleteTextures(1, &spriteTexture_);
    vao_ = vertices_ = indices_ = fontTexture_ = spriteTexture_ = 0;
    sprites_.clear();
    // No sheet is expected to reach this version, so the next packSprites() cannot mistake the
    // deleted texture for an up-to-date one.
    spriteVersion_ = ~0ull;
    shader_.release();
    if (context_) ImGui::DestroyContext(context_);
    context_ = nullptr;
    if (atlas_) IM_DELETE(atlas_);
    atlas_ = nullptr;
    fonts_.clear();
}

// The font baked at the size nearest at or above the text's size in framebuffer pixels.
ImFont* Overlay::fontFor(float size) const {
    // At 1.5 pixels per unit, text of size 20 needs 30 pixels and gets the 36 font. The 2% slack
    // lets 36.5 pixels still use the 36 font, barely enlarged, instead of jumping to 72. Beyond
    // the largest bake the last font is stretched. fonts_ must not be empty, so this may run only
    // after takeFonts().
    const float pixels = size * pixelsPerUnit_;
    for (ImFont* f : fonts_)
        if (f->FontSize >= pixels * 0.98f) return f;
    return fonts_.back();
}

std::size_t Overlay::draw(Engine& engine, ScreenSize pixels,
                          const std::vector<const Widget*>& widgets) {
    // Cleared before the early returns, so lastDrawCalls() reports 0 for a frame that drew
    // nothing.
    drawCalls_ = 0;
    takeFonts();
    if (!context_) return 0;
    // Must come before painting: paintImage() looks names up in sprites_ and puts spriteTexture_
    // into the draw commands.
    packSprites(engine);
    const ScreenSize screen = engine.screen();
    if (screen.width <= 0 || screen.height <= 0) return 0;
    // Used by fontFor() to choose a bake by real pixels, although the text is laid out in screen
    // units.
    pixelsPerUnit_ = static_cast<float>(pixels.height) / static_cast<float>(screen.height);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // ImGui is told the size in screen units, the units of the widgets' rectangles. The
    // framebuffer scale stays 1 because render() does the scaling itself.
    io.DisplaySize = ImVec2(static_cast<float>(screen.width), static_cast<float>(screen.height));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    // ImGui requires a positive time step, and a paused or first frame may report 0.
    io.DeltaTime = std::max(engine.clock().deltaTime(), 1e-4f);
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    for (bool& down : io.MouseDown) down = false;
    ImGui::NewFrame();
    // The foreground list needs no ImGui window and spans the whole display.
    paintWidgets(engine, *ImGui::GetForegroundDrawList(), widgets);
    ImGui::Render();
    const std::size_t bytes = render(screen, pixels);
    ImGui::SetCurrentContext(previous);
    return bytes;
}

// Later widgets in the vector cover earlier ones. The casts below rely on kind() naming the
// widget's real class.
void Overlay::paintWidgets(Engine& engine, ImDrawList& list,
                           const std::vector<const Widget*>& widgets) {
    if (!engine.findService<UI>()) return;
    for (const Widget* w : widgets) {
        if (!w->enabled()) continue;
        const UI::DrawItem item{w, w->kind(), w->worldRect(), w->effectiveAlpha()};
        // Besides saving work, this keeps a zero height away from the aspect division in
        // paintImage().
        if (item.alpha <= 0.0f || item.rect.width <= 0.0f || item.rect.height <= 0.0f) continue;
        switch (item.kind) {
            case WidgetKind::Image:
                paintImage(engine, list, static_cast<const Image&>(*item.widget), item.alpha);
                break;
            case WidgetKind::Text:
                paintText(list, static_cast<const Text&>(*item.widget), item.rect, item.alpha);
                break;
            case WidgetKind::Button:
                paintButton(engine, list, static_cast<const Button&>(*item.widget), item.rect,
                            item.alpha);
                break;
            // A Panel widget draws nothing of its own; a visible panel is an Image whose sprite is
            // "panel".
            case WidgetKind::Panel:
                break;
        }
    }
}

namespace {

enum class Shape { Plain, Panel, Button, Bar, Circle };

// Names are matched exactly, and anything else, the empty name included, is a plain rectangle.
// paintImage() asks here only after looking in the sprite sheet, so for a linear fill a picture
// named "bar" wins over the shape.
Shape shapeOf(const std::string& sprite) {
    if (sprite == "panel") return Shape::Panel;
    if (sprite == "button") return Shape::Button;
    if (sprite == "bar") return Shape::Bar;
    if (sprite == "circle") return Shape::Circle;
    return Shape::Plain;
}

// Leaves alpha alone, so a darker edge is as opaque as the face beside it.
glm::vec4 shade(glm::vec4 c, float factor) {
    return {glm::vec3(c) * factor, c.a};
}

// Layers are painted back to front. Measures follow the rectangle but are clamped, so that small
// widgets keep visible edges and large ones do not get huge corners.
void paintShape(ImDrawList& list, Shape shape, const Rect& r, glm::vec4 c, float alpha) {
    const float small = std::min(r.width, r.height);
    switch (shape) {
        case Shape::Plain:
            list.AddRectFilled(topLeft(r), bottomRight(r), color(c, alpha));
            break;
        case Shape::Panel: {
            // For a 200 x 100 panel: corners of 14, a shadow 2.5 lower, and an edge of 2, since
            // 1.8 is below the minimum.
            const float rounding = std::min(32.0f, small * 0.14f);
            const float drop = std::max(2.0f, small * 0.025f);
            list.AddRectFilled(shifted(topLeft(r), 0.0f, drop), shifted(bottomRight(r), 0.0f, drop),
                               color(glm::vec4(0.0f, 0.0f, 0.0f, 0.28f * c.a), alpha), rounding);
            list.AddRectFilled(topLeft(r), bottomRight(r), color(c, alpha), rounding);
            const float edge = std::max(2.0f, small * 0.018f);
            // A stroke is centred on its path, so the path is moved in by half the thickness to
            // keep the outline inside the rectangle.
            list.AddRect(shifted(topLeft(r), edge * 0.5f, edge * 0.5f),
                         shifted(bottomRight(r), -edge * 0.5f, -edge * 0.5f),
                         color(shade(c, 0.78f), alpha), rounding, ImDrawFlags_None, edge);
            break;
        }
        case Shape::Button: {
            const float rounding = std::min(24.0f, small * 0.3f);
            // The lip gives the button its depth. At a height of 100 it is 9: the darker base
            // fills the whole rectangle, the face stops 9 above the bottom, and the shadow reaches
            // 5.4 below it.
            const float lip = std::max(3.0f, r.height * 0.09f);
            list.AddRectFilled(ImVec2(r.x, r.y + lip), shifted(bottomRight(r), 0.0f, lip * 0.6f),
                               color(glm::vec4(0.0f, 0.0f, 0.0f, 0.22f * c.a), alpha), rounding);
            list.AddRectFilled(topLeft(r), bottomRight(r), color(shade(c, 0.72f), alpha), rounding);
            list.AddRectFilled(topLeft(r), shifted(bottomRight(r), 0.0f, -lip), color(c, alpha),
                               rounding);
            // A soft shine over the top half.
            list.AddRectFilled(shifted(topLeft(r), rounding * 0.5f, lip * 0.5f),
                               ImVec2(r.x + r.width - rounding * 0.5f, r.y + r.height * 0.42f),
                               color(glm::vec4(1.0f, 1.0f, 1.0f, 0.16f * c.a), alpha), rounding);
            break;
        }
        case Shape::Bar:
            // Rounding by half the shorter side turns the ends into half circles.
            list.AddRectFilled(topLeft(r), bottomRight(r), color(c, alpha), small * 0.5f);
            break;
        case Shape::Circle:
            list.AddCircleFilled(ImVec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f), small * 0.5f,
                                 color(c, alpha), 48);
            break;
    }
}

}  // namespace

void Overlay::paintButton(Engine& engine, ImDrawList& list, const Button& button, const Rect& r,
                          float alpha) {
    // A button with an image on its object is drawn by that image.
    if (button.gameObject().getComponent<Image>()) return;
    // The tint multiplies the default orange, so the greyed and held looks need no colours of
    // their own.
    const glm::vec4 tint = buttonTint(engine, button, r);
    paintShape(list, Shape::Button, r, glm::vec4(1.0f, 0.64f, 0.16f, 1.0f) * tint, alpha);
}

// Rebuilds the sprite texture and its table of coordinates when the sheet's version differs from
// the packed one; otherwise it returns at once, which makes it cheap to call every frame.
void Overlay::packSprites(Engine& engine) {
    const SpriteSheet* sheet = engine.findService<SpriteSheet>();
    // No sheet counts as version 0. spriteVersion_ starts at ~0, so the first call gets past the
    // comparison either way.
    const std::uint64_t version = sheet ? sheet->version() : 0;
    if (version == spriteVersion_) return;
    spriteVersion_ = version;
    sprites_.clear();
    if (!sheet || sheet->all().empty()) return;
    // Shelves of pictures, tallest first, with a transparent gutter so that filtering and the
    // smaller mip levels never mix neighbours.
    constexpr int kGutter = 8;
    constexpr int kWidth = 2048;
    std::vector<const SpriteSheet::Entry*> order;
    for (const auto& e : sheet->all()) order.push_back(&e);
    // Similar heights end up on the same shelf, which wastes less space. The stable sort keeps the
    // sheet's order among equals, so the same sheet gives the same layout.
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        return a->pixels.height > b->pixels.height;
    });
    struct Place {
        const SpriteSheet::Entry* entry;
        int x, y;
    };
    // The layout is settled before any pixel is copied, because the texture's height is known only
    // after the last shelf. The entry pointers refer into the sheet, which must not change during
    // this function.
    std::vector<Place> places;
    int x = kGutter, y = kGutter, shelf = 0;
    for (const auto* e : order) {
        // Limits a picture to 2032 columns. At the start of a shelf the widest one then ends at 8
        // + 2032 + 8 = 2048, which just passes the test below, so a new shelf always has room for
        // it.
        const int w = std::min(e->pixels.width, kWidth - 2 * kGutter);
        if (x + w + kGutter > kWidth) {
            x = kGutter;
            y += shelf + kGutter;
            shelf = 0;
        }
        places.push_back({e, x, y});
        x += w + kGutter;
        shelf = std::max(shelf, e->pixels.height);
    }
    // Rounds up to a power of two: one shelf of height 100 needs 8 + 100 + 8 = 116 rows and gets
    // 128.
    int height = 1;
    while (height < y + shelf + kGutter) height *= 2;
    // Zero-filled, so the gutters and unused space are transparent.
    std::vector<std::uint8_t> atlas(static_cast<std::size_t>(kWidth) * height * 4, 0);
    for (const Place& p : places) {
        const Pixels& px = p.entry->pixels;
        // Has to be the same limit as in the layout above, or rows would run into the next
        // picture. The source stride stays the full px.width, so a wider picture loses its
        // right-hand columns.
        const int w = std::min(px.width, kWidth - 2 * kGutter);
        for (int row = 0; row < px.height; ++row)
            std::memcpy(&atlas[(static_cast<std::size_t>(p.y + row) * kWidth + p.x) * 4],
                        &px.rgba[static_cast<std::size_t>(row) * px.width * 4],
                        static_cast<std::size_t>(w) * 4);
        // The coordinates bound the picture without its gutter, and the aspect uses the width
        // actually copied. If two entries share a name, the one placed later wins.
        sprites_[p.entry->name] = {static_cast<float>(p.x) / kWidth,
                                   static_cast<float>(p.y) / static_cast<float>(height),
                                   static_cast<float>(p.x + w) / kWidth,
                                   static_cast<float>(p.y + px.height) / static_cast<float>(height),
                                   static_cast<float>(w) / static_cast<float>(px.height)};
    }
    uploadRgbaTexture(spriteTexture_, kWidth, height, atlas.data(), /*mipmaps=*/true);
}

void Overlay::paintImage(Engine& engine, ImDrawList& list, const Image& image, float alpha) {
    const Rect r = image.worldRect();
    glm::vec4 c = image.color;
    // paintButton() leaves a button that has an image to this function, so the greyed or held look
    // has to be applied here.
    if (const Button* button = image.gameObject().getComponent<Button>())
        if (button->enabled()) c *= buttonTint(engine, *button, r);
    const ImU32 fill = color(c, alpha);
    // Tests the rounded byte, so an alpha too faint to show (below about 0.002) adds no geometry.
    if ((fill >> IM_COL32_A_SHIFT & 0xFF) == 0 || image.fillAmount() <= 0.0f) return;
    const auto picture = image.sprite.empty() ? sprites_.end() : sprites_.find(image.sprite);
    const bool radial = image.fillDirection == FillDirection::Radial;

    // A picture is drawn as one quad under a rectangular clip, which cannot show part of a turn. A
    // partly filled radial image therefore goes on to the sweep below and is drawn in its plain
    // colour.
    if (picture != sprites_.end() && (!radial || image.fillAmount() >= 1.0f)) {
        // Fitted into the rectangle with its aspect kept, centred.
        const SpriteUv& uv = picture->second;
        // A square picture in a 200 x 100 rectangle becomes 100 x 100, starting 50 from the left.
        float w = r.width, h = r.height;
        if (w / h > uv.aspect)
            w = h * uv.aspect;
        else
            h = w / uv.aspect;
        const ImVec2 min(r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f);
        // The fill is done by clipping: the picture keeps its full size and is uncovered as the
        // amount grows, not stretched.
        const Rect part = radial ? r : image.filledRect();
        list.PushClipRect(topLeft(part), bottomRight(part), true);
        list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(spriteTexture_)),
                      min, shifted(min, w, h), ImVec2(uv.u0, uv.v0), ImVec2(uv.u1, uv.v1), fill);
        list.PopClipRect();
        return;
    }

    const Shape shape = shapeOf(image.sprite);
    if (!radial) {
        // As with pictures, the shape is laid out for the whole rectangle and then clipped, so its
        // corners do not change as the bar fills. A shadow below the clip is cut off.
        const Rect part = image.filledRect();
        list.PushClipRect(topLeft(part), bottomRight(part), true);
        paintShape(list, shape, r, c, alpha);
        list.PopClipRect();
        return;
    }
    const bool round = !image.sprite.empty();
    const ImVec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    // A plain rectangle fills as a square sweep; a sprite (timers, dials) as a round one.
    const float radius =
        round ? 0.5f * std::min(r.width, r.height) : 0.5f * std::hypot(r.width, r.height) + 1.0f;
    const float start = -0.5f * kPi;  // twelve o'clock; angles grow clockwise with y down
    const float sweep = 2.0f * kPi * image.fillAmount();
    // The plain sweep's circle reaches past the corners (a 60 x 80 rectangle has a half diagonal
    // of 50 and gets a radius of 51), and this clip trims it back to the rectangle.
    list.PushClipRect(topLeft(r), bottomRight(r), true);
    // Fans of at most a quarter turn stay convex. They are filled without ImGui's soft edge,
    // which would draw a faint seam where two fans meet; the round rim gets it back below.
    const ImDrawListFlags flags = list.Flags;
    list.Flags &= ~ImDrawListFlags_AntiAliasedFill;
    // A fill of 0.6 is 216 degrees, or 2.4 quarter turns, and so becomes three fans of 72 degrees
    // each.
    const int pieces = std::max(1, static_cast<int>(std::ceil(sweep / (0.5f * kPi))));
    for (int i = 0; i < pieces; ++i) {
        // Both angles come from the same formula, so one fan's end is exactly the next one's start
        // and no gap opens between them.
        const float a0 = start + sweep * static_cast<float>(i) / static_cast<float>(pieces);
        const float a1 = start + sweep * static_cast<float>(i + 1) / static_cast<float>(pieces);
        list.PathLineTo(centre);
        list.PathArcTo(centre, radius, a0, a1, 16);
        // Filling also empties the path, so each fan starts afresh from the centre.
        list.PathFillConvex(fill);
    }
    // The list is shared by all widgets; without this, the ones painted later would lose their
    // soft edges too.
    list.Flags = flags;
    // Only the two straight sides of the sweep need softening here, from its end to the centre and
    // up to twelve o'clock. The rim lies outside the clip.
    if (!round) {
        list.PathLineTo(ImVec2(centre.x + radius * std::cos(start + sweep),
                               centre.y + radius * std::sin(start + sweep)));
        list.PathLineTo(centre);
        list.PathLineTo(ImVec2(centre.x, centre.y - radius));
    } else {
        list.PathLineTo(centre);
        // Half a unit in, so that the stroke, one unit thick, ends at the radius of the fans.
        list.PathArcTo(centre, radius - 0.5f, start, start + sweep, 16 * pieces);
        // On a full turn the arc ends where it began, so there is no second side to draw back to
        // the centre.
        if (sweep < 2.0f * kPi - 1e-3f) list.PathLineTo(centre);
    }
    list.PathStroke(fill, ImDrawFlags_None, 1.0f);
    list.PopClipRect();
}

// Breaks the text into lines, centres the block vertically, then aligns each line by its own
// measured width. Nothing is clipped: lines that do not fit stick out evenly above and below the
// rectangle.
void Overlay::paintText(ImDrawList& list, const Text& text, const Rect& r, float alpha) {
    if (text.text.empty() || text.fontSize <= 0.0f) return;
    ImFont* font = fontFor(text.fontSize * text.scaleFactor());
    const float size = text.fontSize * text.scaleFactor();
    // The wrapping call takes a factor relative to the baked size and not a size: 27 with the 36
    // font is 0.75.
    const float scale = size / font->FontSize;
    const char* begin = text.text.c_str();
    const char* end = begin + text.text.size();

    // Lines: explicit breaks, then word wrap at the rectangle's width.
    struct Line {
        const char* begin;
        const char* end;
    };
    std::vector<Line> lines;
    // The <= lets a text that ends in a line break produce one last empty line. Without a further
    // break newline equals end, so s moves past end and the loop stops.
    for (const char* s = begin; s <= end;) {
        const char* newline = std::find(s, end, '\n');
        const char* p = s;
        // Runs at least once, so an empty line is recorded as well and keeps its height.
        do {
            const char* wrap = font->CalcWordWrapPositionA(scale, p, newline, r.width);
            if (wrap == p) wrap = p + 1;  // a glyph wider than the box still shows
            // On an empty line the step above has gone one past the break; this brings it back.
            if (wrap > newline) wrap = newline;
            const char* lineEnd = wrap;
            while (lineEnd > p && lineEnd[-1] == ' ') --lineEnd;
            // Lines point into text.text and copy nothing, so the string must stay unchanged until
            // they are drawn. Trailing spaces are left out, as they would shift centred and
            // right-aligned lines.
            lines.push_back({p, lineEnd});
            p = wrap;
            while (p < newline && *p == ' ') ++p;
        } while (p < newline);
        s = newline + 1;
    }

    const float lineHeight = size * 1.08f;
    // Two lines of size 20 in a height of 100: the block is 43.2 high and starts at 28.4, the half
    // of the extra leading adds 0.8, and the first line lands on 29.
    float y = std::round(r.y + (r.height - lineHeight * static_cast<float>(lines.size())) * 0.5f +
                         (lineHeight - size) * 0.5f);
    const ImU32 fill = color(text.color, alpha);
    // Weighted by how bright each channel looks: white gives 1 and gets a shadow, a mid grey of
    // 0.5 does not.
    const float luminance = 0.3f * text.color.r + 0.59f * text.color.g + 0.11f * text.color.b;
    // Light text gets a soft drop shadow so it reads over the bright ground and the sky.
    const bool shadow = luminance > 0.55f;
    const ImU32 shadowFill = color(glm::vec4(0.1f, 0.05f, 0.02f, 0.45f * text.color.a), alpha);
    // The shadow drops by 6% of the size in whole units, at least one: 2 for text of size 40.
    const float offset = std::max(1.0f, std::round(size * 0.06f));
    for (const Line& line : lines) {
        const float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, line.begin, line.end).x;
        float x = r.x;
        if (text.alignment == TextAlign::Center) x = r.x + (r.width - width) * 0.5f;
        if (text.alignment == TextAlign::Right) x = r.x + r.width - width;
        const ImVec2 at(std::round(x), y);
        if (shadow)
            list.AddText(font, size, shifted(at, 0.0f, offset), shadowFill, line.begin, line.end);
        list.AddText(font, size, at, fill, line.begin, line.end);
        y += lineHeight;
    }
}

namespace {

// A scissor in framebuffer pixels, from the top left: [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    // The smallest box around both, which may include pixels that neither holds. Empty boxes must
    // not come in: the default one would stretch the result to the top left corner. render()
    // filters them out first.
    PixelBox unite(const PixelBox& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

// A clip rectangle (screen units) as the pixels it keeps.
PixelBox scissorOf(const ImVec4& clip, float sx, float sy) {
    // An inverted or empty clip becomes the default box, which empty() reports.
    if (clip.z <= clip.x || clip.w <= clip.y) return {};
    // Rounds outwards, so a pixel the clip only partly touches is kept: 10.4 to 20.2 at a scale of
    // 1.5 is 15.6 to 30.3, and gives 15 to 31.
    return {static_cast<int>(std::floor(clip.x * sx)), static_cast<int>(std::floor(clip.y * sy)),
            static_cast<int>(std::ceil(clip.z * sx)), static_cast<int>(std::ceil(clip.w * sy))};
}

// Whether the scissor `box` keeps out a pixel that the command's triangles cover: a vertex
// lies further outside it than half a pixel (no pixel's centre is nearer; an antialiased
// edge's outer vertices, half a pixel out, are transparent).
bool cutsItsCommand(const ImDrawList& list, const ImDrawCmd& cmd, const PixelBox& box, float sx,
                    float sy) {
    constexpr float kSlack = 0.5f + 1e-3f;
    const float x0 = static_cast<float>(box.x0) - kSlack, x1 = static_cast<float>(box.x1) + kSlack;
    const float y0 = static_cast<float>(box.y0) - kSlack, y1 = static_cast<float>(box.y1) + kSlack;
    // Checking vertices is enough: a box is convex, so triangles with all their corners inside it
    // lie wholly inside.
    for (unsigned i = cmd.IdxOffset; i < cmd.IdxOffset + cmd.ElemCount; ++i) {
        const ImVec2 p =
            list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[static_cast<int>(i)])]
                .pos;
        const float x = p.x * sx, y = p.y * sy;
        // Written as a negation so that a NaN position counts as outside and prevents merging.
        if (!(x >= x0 && x <= x1 && y >= y0 && y <= y1)) return true;
    }
    return false;
}

}  // namespace

// Sends the finished frame's draw lists to the GPU and returns the bytes of vertices and indices
// uploaded. Sets the GL state it needs itself, and restores little of it on the way out.
std::size_t Overlay::render(ScreenSize screen, ScreenSize pixels) {
    const float sx = static_cast<float>(pixels.width) / static_cast<float>(screen.width);
    const float sy = static_cast<float>(pixels.height) / static_cast<float>(screen.height);
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data || data->TotalVtxCount == 0) return 0;
    std::size_t bytes = 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colour is blended by the source's alpha, while the alpha channel accumulates coverage: 0.5
    // over 0.5 leaves 0.75. With the same factors for both it would leave 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(shader_.id());
    glUniform2f(shader_.uniform("uScreen"), static_cast<float>(screen.width),
                static_cast<float>(screen.height));
    glUniform1i(shader_.uniform("uAtlas"), 0);
    const GLint coverage = shader_.uniform("uCoverage");
    auto bound = static_cast<GLuint>(-1);  // none yet this frame
    glActiveTexture(GL_TEXTURE0);
    // Bound before the index buffer, because that binding and the attribute settings are recorded
    // in the vertex array.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        // Each list replaces the contents of the same two buffers, so all its commands must be
        // issued before the next list is uploaded.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->VtxBuffer.Size * sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size * sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        bytes +=
            list->VtxBuffer.Size * sizeof(ImDrawVert) + list->IdxBuffer.Size * sizeof(ImDrawIdx);
        // The attribute pointers move only with the vertex offset, which is the same for
        // every command of a list of fewer than 65536 vertices: set once for those.
        std::size_t pointersAt = SIZE_MAX;
        const ImVector<ImDrawCmd>& commands = list->CmdBuffer;
        // The step is in the body: a skipped command advances by one, a drawn one to the first
        // command that was not merged into it.
        for (int i = 0; i < commands.Size;) {
            const ImDrawCmd& cmd = commands[i];
            PixelBox box = scissorOf(cmd.ClipRect, sx, sy);
            // Callback commands are passed over and not called.
            if (cmd.UserCallback || cmd.ElemCount == 0 || box.empty()) {
                ++i;
                continue;
            }
            // The commands after it that read the same texture from the next indices are
            // drawn with it, one call instead of one each, while no clip rectangle among
            // them cuts what it holds (a widget's own rectangle, most often): their
            // scissor is then only a bound, and the union of theirs is as good.
            unsigned elements = cmd.ElemCount;
            int end = i + 1;
            // The first command must pass the test too: if its own clip cuts something, widening
            // the scissor for a neighbour would reveal it.
            if (!cutsItsCommand(*list, cmd, box, sx, sy)) {
                for (; end < commands.Size; ++end) {
                    const ImDrawCmd& next = commands[end];
                    const PixelBox nextBox = scissorOf(next.ClipRect, sx, sy);
                    // The indices must follow on directly, since a single call reads one unbroken
                    // range: 6 indices from 0 and 12 from 6 make 18, so a third command has to
                    // start at 18.
                    if (next.UserCallback || next.GetTexID() != cmd.GetTexID() ||
                        next.VtxOffset != cmd.VtxOffset ||
                        next.IdxOffset != cmd.IdxOffset + elements || nextBox.empty() ||
                        cutsItsCommand(*list, next, nextBox, sx, sy))
                        break;
                    box = box.unite(nextBox);
                    elements += next.ElemCount;
                }
            }
            i = end;
            // GL counts scissor rows from the bottom: in a framebuffer 600 high, rows 100 to 150
            // from the top start at 450.
            glScissor(box.x0, pixels.height - box.y1, box.x1 - box.x0, box.y1 - box.y0);
            const auto texture =
                static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.GetTexID()));
            if (texture != bound) {
                glBindTexture(GL_TEXTURE_2D, texture);
                // The uniform depends only on the texture, so it is changed together with the
                // binding and skipped when the texture repeats.
                glUniform1f(coverage, texture == fontTexture_ ? 1.0f : 0.0f);
                bound = texture;
            }
            // GL ES 3.0 has no base-vertex draw: the vertex offset moves the attribute pointers.
            const std::size_t base = cmd.VtxOffset * sizeof(ImDrawVert);
            if (base != pointersAt) {
                pointersAt = base;
                glVertexAttribPointer(
                    0, 2, GL_FLOAT, GL_FALSE, stride,
                    reinterpret_cast<const void*>(base + offsetof(ImDrawVert, pos)));
                glVertexAttribPointer(
                    1, 2, GL_FLOAT, GL_FALSE, stride,
                    reinterpret_cast<const void*>(base + offsetof(ImDrawVert, uv)));
                glVertexAttribPointer(
                    2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                    reinterpret_cast<const void*>(base + offsetof(ImDrawVert, col)));
            }
            ++drawCalls_;
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(elements), indexType,
                           reinterpret_cast<const void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
        }
    }
    // Left on, the scissor would also restrict later draws and clears to the last widget's box.
    glDisable(GL_SCISSOR_TEST);
    // Keeps later buffer or attribute calls elsewhere from altering this vertex array.
    glBindVertexArray(0);
    return bytes;
}

}  // namespace engine
