#include "engine/gl/LookCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int roundUp(int value, int step) {
    return (value + step - 1) / step * step;
}

// The parts of `a` outside `b`: the rows below and above it, then the columns beside it.
void subtract(const LookCache::Rect& a, const LookCache::Rect& b,
              std::vector<LookCache::Rect>& out) {
    const LookCache::Rect in = a.intersect(b);
    if (in.empty()) {
        out.push_back(a);
        return;
    }
    const LookCache::Rect parts[4] = {{a.x0, a.y0, a.x1, in.y0},
                                      {a.x0, in.y1, a.x1, a.y1},
                                      {a.x0, in.y0, in.x0, in.y1},
                                      {in.x1, in.y0, a.x1, in.y1}};
    for (const LookCache::Rect& r : parts)
        if (!r.empty()) out.push_back(r);
}

}  // namespace

LookCache::Rect LookCache::Rect::intersect(const Rect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

std::optional<LookCache::View> LookCache::viewOf(const glm::mat4& toClip, float planeZ,
                                                 glm::vec2 gridMin, glm::vec2 gridMax,
                                                 glm::ivec2 pixels) {
    if (pixels.x <= 0 || pixels.y <= 0) return std::nullopt;
    const glm::mat4 fromClip = glm::inverse(toClip);
    // Where each corner of the screen meets the plane; a corner whose line of sight misses it
    // (a view toward the horizon) leaves the whole grid in view.
    glm::vec2 min(INFINITY), max(-INFINITY);
    bool allHit = true;
    for (int corner = 0; corner < 4; ++corner) {
        const float x = (corner & 1) ? 1.0f : -1.0f;
        const float y = (corner & 2) ? 1.0f : -1.0f;
        glm::vec4 a = fromClip * glm::vec4(x, y, -1.0f, 1.0f);
        glm::vec4 b = fromClip * glm::vec4(x, y, 1.0f, 1.0f);
        a /= a.w;
        b /= b.w;
        const float dz = b.z - a.z;
        const float t = std::abs(dz) > 1e-12f ? (planeZ - a.z) / dz : -1.0f;
        if (!(t >= 0.0f && t <= 1.0f)) {
            allHit = false;
            break;
        }
        const glm::vec2 p = glm::vec2(a) + t * (glm::vec2(b) - glm::vec2(a));
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    if (!allHit) {
        min = gridMin;
        max = gridMax;
    }
    min = glm::max(min, gridMin);
    max = glm::min(max, gridMax);
    if (!(max.x > min.x && max.y > min.y)) return std::nullopt;
    // Pixels per mesh unit at the middle of what is seen: the area one unit square covers.
    const glm::vec2 centre = (min + max) * 0.5f;
    const auto toPixels = [&](glm::vec2 p, bool& behind) {
        const glm::vec4 clip = toClip * glm::vec4(p, planeZ, 1.0f);
        behind = behind || clip.w <= 0.0f;
        return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(pixels);
    };
    bool behind = false;
    const glm::vec2 o = toPixels(centre, behind);
    const glm::vec2 dx = toPixels(centre + glm::vec2(1.0f, 0.0f), behind) - o;
    const glm::vec2 dy = toPixels(centre + glm::vec2(0.0f, 1.0f), behind) - o;
    const float density = std::sqrt(std::abs(dx.x * dy.y - dx.y * dy.x));
    if (behind || !(density > 0.0f) || !std::isfinite(density)) return std::nullopt;
    return View{min, max, density};
}

glm::ivec2 LookCache::sizeFor(glm::ivec2 pixels, int maxSize) {
    // The rolled screen's bounds, with the filter's texel each side and a texel's rounding.
    const float roll = glm::radians(kRollDegrees);
    const glm::vec2 p(pixels);
    const glm::vec2 rolled = glm::vec2(p.x * std::cos(roll) + p.y * std::sin(roll),
                                       p.y * std::cos(roll) + p.x * std::sin(roll)) +
                             4.0f;
    const glm::ivec2 need = glm::max(pixels + 2 * kMargin, glm::ivec2(glm::ceil(rolled)));
    return glm::min(glm::ivec2(roundUp(need.x, 16), roundUp(need.y, 16)), glm::ivec2(maxSize));
}

std::vector<LookCache::Piece> LookCache::pieces(const Rect& r, glm::ivec2 size) {
    std::vector<Piece> out;
    if (r.empty() || size.x <= 0 || size.y <= 0) return out;
    for (int y = r.y0; y < r.y1;) {
        const int ky = floorDiv(y, size.y);
        const int yEnd = std::min(r.y1, (ky + 1) * size.y);
        for (int x = r.x0; x < r.x1;) {
            const int kx = floorDiv(x, size.x);
            const int xEnd = std::min(r.x1, (kx + 1) * size.x);
            out.push_back(
                {{x - kx * size.x, y - ky * size.y, xEnd - kx * size.x, yEnd - ky * size.y},
                 {kx, ky}});
            x = xEnd;
        }
        y = yEnd;
    }
    return out;
}

void LookCache::resize(glm::ivec2 size) {
    if (size == size_) return;
    size_ = size;
    valid_ = false;
}

std::vector<LookCache::Rect> LookCache::follow(const View& view, bool least) {
    // The density: the view's, capped so that what is seen fits inside the margins.
    const glm::vec2 extent = glm::max(view.max - view.min, glm::vec2(1e-6f));
    const glm::vec2 room = glm::max(glm::vec2(size_ - 2 * kMargin), glm::vec2(1.0f));
    const float wanted = std::min({view.density, room.x / extent.x, room.y / extent.y});
    // The scale is kept while what is seen (with the filter's texel each side, rounded out)
    // lies in the window at it, and either the view's own scale or the capped one is near it.
    // A view rolled a few degrees (a camera's shake) has wider bounds at the same scale: it
    // takes some of the margins for a moment rather than a smaller scale and back.
    const glm::vec2 seen = extent * density_ + 4.0f;
    const bool fits =
        seen.x <= static_cast<float>(size_.x) && seen.y <= static_cast<float>(size_.y);
    const bool near = std::abs(view.density / density_ - 1.0f) <= kRescale ||
                      std::abs(wanted / density_ - 1.0f) <= kRescale;
    if (!valid_ || !fits || !near) {
        density_ = wanted;
        valid_ = false;
    }
    // The visible texels, with one more on each side for the filter.
    const Rect visible{static_cast<int>(std::floor(view.min.x * density_)) - 1,
                       static_cast<int>(std::floor(view.min.y * density_)) - 1,
                       static_cast<int>(std::ceil(view.max.x * density_)) + 1,
                       static_cast<int>(std::ceil(view.max.y * density_)) + 1};
    const Rect old = window();
    if (valid_ && visible.intersect(old) == visible) return {};
    if (valid_ && least) {
        origin_ = glm::clamp(origin_, glm::ivec2(visible.x1, visible.y1) - size_,
                             glm::ivec2(visible.x0, visible.y0));
    } else {
        // Centred on what is seen, so that the next moves find room.
        origin_ = glm::ivec2((visible.x0 + visible.x1 - size_.x) / 2,
                             (visible.y0 + visible.y1 - size_.y) / 2);
    }
    const Rect now = window();
    if (!valid_ || now.intersect(old).empty()) {
        valid_ = true;
        pending_.clear();
        pendingFrames_ = 0;
        return {now};
    }
    // What came in: whole rows below and above the old window, then the columns beside it.
    std::vector<Rect> stale;
    subtract(now, old, stale);
    return stale;
}

LookCache::Rect LookCache::texelsOf(glm::vec2 min, glm::vec2 max, float reach) const {
    const Rect r{static_cast<int>(std::floor(min.x * density_ - reach)),
                 static_cast<int>(std::floor(min.y * density_ - reach)),
                 static_cast<int>(std::ceil(max.x * density_ + reach)),
                 static_cast<int>(std::ceil(max.y * density_ + reach))};
    return r.intersect(window());
}

std::vector<LookCache::Rect> LookCache::plan(std::vector<Rect> stale,
                                             const std::vector<Rect>& changed, bool defer) {
    const Rect all = window();
    if (stale.size() == 1 && stale.front() == all) {
        pending_.clear();
        pendingFrames_ = 0;
        return stale;
    }
    for (const Rect& c : changed) {
        Rect r = c.intersect(all);
        if (r.empty()) continue;
        // Overlapping or touching boxes become their bounding box (a dig's boxes follow
        // each other), so that the frame draws few of them.
        for (auto it = pending_.begin(); it != pending_.end();) {
            const Rect grown{it->x0 - 1, it->y0 - 1, it->x1 + 1, it->y1 + 1};
            if (grown.intersect(r).empty()) {
                ++it;
                continue;
            }
            r = {std::min(r.x0, it->x0), std::min(r.y0, it->y0), std::max(r.x1, it->x1),
                 std::max(r.y1, it->y1)};
            pending_.erase(it);
            it = pending_.begin();
        }
        pending_.push_back(r);
    }
    if (pending_.empty()) return stale;
    ++pendingFrames_;
    std::size_t area = 0;
    for (const Rect& r : pending_) area += r.area();
    if (defer && stale.empty() && pendingFrames_ < kFoldFrames && area * kFoldShare <= all.area())
        return stale;
    // The boxes less what the strips draw anyway (a fold as the window moves: the restart's,
    // as the camera starts back up, would draw its rows in the strips twice).
    const std::size_t strips = stale.size();
    std::vector<Rect> left, next;
    for (const Rect& r : pending_) {
        left.assign(1, r.intersect(all));
        for (std::size_t i = 0; i < strips && !left.empty(); ++i) {
            next.clear();
            for (const Rect& l : left) subtract(l, stale[i], next);
            left.swap(next);
        }
        for (const Rect& l : left)
            if (!l.empty()) stale.push_back(l);
    }
    pending_.clear();
    pendingFrames_ = 0;
    return stale;
}

LookCache::Rect LookCache::pixelsOf(const Rect& r, const glm::mat4& toClip, float planeZ,
                                    glm::ivec2 pixels) const {
    const Rect screen{0, 0, pixels.x, pixels.y};
    if (r.empty() || !(density_ > 0.0f)) return {};
    // A texel's colour reaches the pixels within one texel of it (the filter).
    const glm::vec2 min = glm::vec2(r.x0 - 1, r.y0 - 1) / density_;
    const glm::vec2 max = glm::vec2(r.x1 + 1, r.y1 + 1) / density_;
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (int corner = 0; corner < 4; ++corner) {
        const glm::vec2 at((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y);
        const glm::vec4 clip = toClip * glm::vec4(at, planeZ, 1.0f);
        if (!(clip.w > 0.0f)) return screen;  // behind the eye: the box's shape is unknown
        const glm::vec2 p = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(pixels);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) ||
        !std::isfinite(hi.y))
        return screen;
    const glm::vec2 cap(static_cast<float>(pixels.x) + 2.0f, static_cast<float>(pixels.y) + 2.0f);
    lo = glm::clamp(lo, glm::vec2(-2.0f), cap);
    hi = glm::clamp(hi, glm::vec2(-2.0f), cap);
    const Rect box{static_cast<int>(std::floor(lo.x)) - 1, static_cast<int>(std::floor(lo.y)) - 1,
                   static_cast<int>(std::ceil(hi.x)) + 1, static_cast<int>(std::ceil(hi.y)) + 1};
    return box.intersect(screen);
}

bool LookCache::prepareTexture() {
    if (texture_ && textureSize_ == size_) return true;
    release();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size_.x, size_.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
        release();
        return false;
    }
    textureSize_ = size_;
    valid_ = false;
    return true;
}

void LookCache::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
    textureSize_ = glm::ivec2(0);
    valid_ = false;
    pending_.clear();
    pendingFrames_ = 0;
}

}  // namespace engine
