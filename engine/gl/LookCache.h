#pragma once
// Inside of engine_gl: the cached stage of a look (Look::cached) kept for one flat grid mesh, so
// that a frame reads one texel a pixel instead of shading the whole look again.
//
// The cache is one RGBA8 texture laid over the mesh's plane, in the mesh's own space, at about
// one texel a screen pixel. Texel (i, j) of the plane (covering mesh-space [i, i + 1) / density
// by [j, j + 1) / density) is kept at (i mod width, j mod height): the texture wraps, so it
// is sampled with repeat and bilinear filtering across its own edge, and the part of the plane
// it holds (its window) follows the camera with no copy. Only texels that are not up to date
// are drawn: the strips that come into the window as the camera moves, the boxes around
// changed vertex colours, and everything when the camera's scale changes notably.
//
// Drawing into the texture is a pass of its own, which a software renderer pays for dearly,
// so changed boxes wait (pending()) while the frame draws them with the whole look itself.
// They are folded into the texture every few frames, once they grow past a share of the
// window, and whenever the texture is drawn into anyway (the window moves).
//
// The planning (which texels to draw) is plain arithmetic, kept apart from the GL calls so
// that tests can check it without a context.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gl/Gl.h"

namespace engine {

class LookCache {
public:
    // A rectangle of the plane's texels, [x0, x1) x [y0, y1).
    struct Rect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        std::size_t area() const {
            return empty() ? 0 : static_cast<std::size_t>(x1 - x0) * (y1 - y0);
        }
        Rect intersect(const Rect& o) const;
        friend bool operator==(const Rect&, const Rect&) = default;
    };
    // A part of a rectangle that does not cross the texture's edge: where it is stored and
    // which copy of the texture over the plane it is (texel = storage + wrap * size).
    struct Piece {
        Rect storage;
        glm::ivec2 wrap{0};
    };
    // What the camera sees of the mesh's plane, in mesh space.
    struct View {
        glm::vec2 min{0.0f}, max{0.0f};
        float density = 0.0f;  // texels per mesh unit for one texel a pixel
    };

    // Texels kept around the visible part on each side, so a small camera move draws nothing.
    static constexpr int kMargin = 48;
    // A screen rolled this many degrees (a camera's shake) still fits the texture at one texel
    // a pixel, so the shake keeps the cache's scale.
    static constexpr float kRollDegrees = 5.0f;
    // A scale this far from the cache's own (as a ratio) redraws everything at the new one.
    static constexpr float kRescale = 0.1f;
    // Changed boxes are folded into the texture once the oldest has waited this many frames,
    // or once they cover more than 1 / kFoldShare of the window.
    static constexpr int kFoldFrames = 8;
    static constexpr int kFoldShare = 32;

    LookCache() = default;
    ~LookCache() { release(); }
    LookCache(const LookCache&) = delete;
    LookCache& operator=(const LookCache&) = delete;

    // The part of the plane z = planeZ (mesh space) inside [gridMin, gridMax] that `toClip`
    // (mesh space to clip space) shows, and the density of one texel a pixel on a screen of
    // `pixels`; none when the plane is not in view.
    static std::optional<View> viewOf(const glm::mat4& toClip, float planeZ, glm::vec2 gridMin,
                                      glm::vec2 gridMax, glm::ivec2 pixels);
    // The texture's size for a screen: the screen and its margins, or the screen rolled
    // kRollDegrees if that is larger (a tall screen's width); at most maxSize a side.
    static glm::ivec2 sizeFor(glm::ivec2 pixels, int maxSize);
    // The pieces of `r` (in plane texels) in a width x height wrapping texture.
    static std::vector<Piece> pieces(const Rect& r, glm::ivec2 size);

    // Planning, no GL. The window's size in texels (a change makes everything stale).
    void resize(glm::ivec2 size);
    // Picks the density
    // (the view's, unless it is within kRescale of the cache's own), moves the window over
    // `view` when the view is about to leave it, and returns the texels that are not up to
    // date: the strips that came into the window, or the whole window.
    // With `least`, the window moves no further than the view needs (a frame that draws a
    // large change into the texture as well: the rest of the move waits for the next one).
    std::vector<Rect> follow(const View& view, bool least = false);
    // Marks everything stale (the look, its inputs or the mesh changed).
    void invalidate() { valid_ = false; }
    // The plane texels within `reach` texels of the mesh-space box [min, max], in the window.
    Rect texelsOf(glm::vec2 min, glm::vec2 max, float reach) const;
    // After follow(): takes this frame's `changed` boxes (from texelsOf) and returns what to
    // draw into the texture now: `stale` and, when a fold is due (always when `defer` is false
    // or `stale` is not empty), every pending box. What stays pending the frame must draw
    // with the whole look.
    std::vector<Rect> plan(std::vector<Rect> stale, const std::vector<Rect>& changed, bool defer);
    const std::vector<Rect>& pending() const { return pending_; }
    // The screen pixels (from the bottom left) that sample the texels `r`, seen through `toClip`
    // (mesh space to clip space) on a screen of `pixels`, with a pixel to spare.
    Rect pixelsOf(const Rect& r, const glm::mat4& toClip, float planeZ, glm::ivec2 pixels) const;

    glm::ivec2 size() const { return size_; }
    float density() const { return density_; }
    Rect window() const { return {origin_.x, origin_.y, origin_.x + size_.x, origin_.y + size_.y}; }
    // Sampling coordinates per mesh unit: (density / width, density / height).
    glm::vec2 sampleScale() const { return glm::vec2(density_) / glm::vec2(size_); }

    // GL: makes the texture and its framebuffer at the window's size (everything stale when
    // it does); false when the framebuffer cannot be made.
    bool prepareTexture();
    GLuint texture() const { return texture_; }
    GLuint framebuffer() const { return framebuffer_; }
    std::size_t bytes() const {
        return texture_ ? static_cast<std::size_t>(size_.x) * size_.y * 4 : 0;
    }
    void release();

private:
    glm::ivec2 size_{0};
    glm::ivec2 origin_{0};
    float density_ = 0.0f;
    bool valid_ = false;
    std::vector<Rect> pending_;  // disjoint
    int pendingFrames_ = 0;      // frames the oldest pending box has waited
    glm::ivec2 textureSize_{0};
    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
};

}  // namespace engine
