/*
 * Paints shapes into a square buffer of float colours and turns the result into 8-bit RGBA. A
 * shape is a function from a point to its signed distance; fill samples it at each pixel and
 * blends, and stroke reuses fill on a changed distance. Later calls lie over earlier ones, so the
 * order of calls is the order of layers. The free functions at the end supply distances in the
 * canvas's own units.
 */
#include "app/icons/IconCanvas.h"

#include <algorithm>
#include <cmath>

namespace drill::icons {

IconCanvas::IconCanvas(int size)
    : size_(size),
      pixel_(2.0f / static_cast<float>(size)),
      colors_(static_cast<std::size_t>(size) * size, glm::vec4(0.0f)) {}

void IconCanvas::fill(const Distance& shape, glm::vec4 color) {
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            // Samples at the pixel's centre, with row 0 at the top: for size 160 a pixel is 0.0125
            // wide, so the first sample is (-0.99375, 0.99375).
            const glm::vec2 p((x + 0.5f) * pixel_ - 1.0f, 1.0f - (y + 0.5f) * pixel_);
            const float d = shape(p);
            // Half a pixel inside the edge gives full cover, on the edge 0.5, half a pixel outside
            // none.
            const float cover = std::clamp(0.5f - d / pixel_, 0.0f, 1.0f);
            glm::vec4& dst = colors_[static_cast<std::size_t>(y) * size_ + x];
            const float a = cover * color.a;
            if (dst.a <= 0.0f) {
                // A clear pixel takes the colour at any cover, so filtering shows no dark fringe.
                if (d < 4.0f * pixel_) dst = glm::vec4(glm::vec3(color), a);
                continue;
            }
            // Colours are not premultiplied, so the blended sum is divided by the new alpha: 0.5
            // laid over 0.5 gives 0.75.
            const float out = a + dst.a * (1.0f - a);
            const glm::vec3 rgb =
                (glm::vec3(color) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / std::max(out, 1e-6f);
            dst = glm::vec4(rgb, out);
        }
    }
}

void IconCanvas::stroke(const Distance& shape, float width, glm::vec4 color) {
    // The absolute distance is zero on the edge and grows both ways, so taking off half the width
    // leaves a band around it.
    fill([&](glm::vec2 p) { return std::abs(shape(p)) - width * 0.5f; }, color);
}

engine::Pixels IconCanvas::pixels() const {
    engine::Pixels out;
    out.width = out.height = size_;
    out.rgba.resize(colors_.size() * 4);
    for (std::size_t i = 0; i < colors_.size(); ++i)
        for (int k = 0; k < 4; ++k)
            out.rgba[i * 4 + k] = static_cast<std::uint8_t>(
                std::lround(std::clamp(colors_[i][k], 0.0f, 1.0f) * 255.0f));
    return out;
}

float circle(glm::vec2 p, glm::vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

float box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float rounding) {
    // `half` includes the rounding: 0.5 with rounding 0.1 measures to a 0.4 core and grows it by
    // 0.1.
    const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(rounding);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) -
           rounding;
}

float capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
    const glm::vec2 pa = p - a, ba = b - a;
    // The clamp keeps the nearest point between a and b, which makes round ends; a and b must
    // differ, or this divides by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

float polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float sign = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i];
        const glm::vec2 w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Each edge that a sideways ray from p crosses flips the sign, so an odd number of
        // crossings means inside (negative). The half-open test on y counts a corner shared by two
        // edges once.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

glm::vec2 turned(glm::vec2 p, glm::vec2 centre, float angle) {
    const float c = std::cos(-angle), s = std::sin(-angle);
    const glm::vec2 q = p - centre;
    return centre + glm::vec2(c * q.x - s * q.y, s * q.x + c * q.y);
}

}  // namespace drill::icons
