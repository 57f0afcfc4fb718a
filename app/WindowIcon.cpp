/*
 * Paints a square RGBA icon pixel by pixel from signed distances. Each pixel becomes a point in a
 * picture spanning -1 to 1; it takes a background colour by height, has the shapes blended over it
 * from back to front, and is cut to a round badge through alpha. Distances are divided by the
 * pixel size, so edges are smoothed over about one pixel at any icon size.
 */
#include "app/WindowIcon.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace drill {

namespace {

// Signed distance from p to the segment a-b, less a radius: a capsule.
float capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
    const glm::vec2 pa = p - a, ba = b - a;
    // The nearest point of the segment as a fraction of its length, clamped so the ends come out
    // round. The two ends must differ, or this divides by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

// Signed distance to a triangle (negative inside).
float triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    const glm::vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    const glm::vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    const glm::vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
    const glm::vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
    const glm::vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
    // Carries the sign of the corner order, so the side tests below are positive inside for
    // clockwise and counter-clockwise triangles alike.
    const float s = e0.x * e2.y - e0.y * e2.x;
    const glm::vec2 d0(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x));
    const glm::vec2 d1(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x));
    const glm::vec2 d2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x));
    // Taken per component: x becomes the smallest squared distance, and y is positive only when p
    // is inside all three edges.
    const glm::vec2 d = glm::min(glm::min(d0, d1), d2);
    return -std::sqrt(d.x) * (d.y > 0.0f ? 1.0f : -1.0f);
}

struct Layer {
    float distance;
    glm::vec3 color;
};

}  // namespace

engine::Pixels windowIcon(int size) {
    engine::Pixels out;
    out.width = out.height = size;
    out.rgba.resize(static_cast<std::size_t>(size) * size * 4);
    const float pixel = 2.0f / static_cast<float>(size);  // the picture spans -1..1
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples the pixel's centre and flips y, as row 0 is the top: at size 64 the first
            // pixel is (-0.984, 0.984).
            const glm::vec2 p((x + 0.5f) * pixel - 1.0f, 1.0f - (y + 0.5f) * pixel);
            const float badge = glm::length(p) - 0.96f;
            // Earth in the badge, sky above a wavy line of grass.
            const bool sky = p.y > 0.42f + 0.03f * std::sin(p.x * 9.0f);
            glm::vec3 c = sky ? glm::vec3(0.55f, 0.78f, 0.95f) : glm::vec3(0.62f, 0.38f, 0.21f);
            if (!sky && p.y > 0.32f) c = glm::vec3(0.36f, 0.68f, 0.22f);
            const Layer layers[] = {
                // The tunnel behind the drill, the drill's body, its cone and its band.
                {capsule(p, {-0.05f, 0.45f}, {0.1f, -0.15f}, 0.2f), {0.13f, 0.08f, 0.06f}},
                {capsule(p, {0.12f, 0.15f}, {0.2f, -0.2f}, 0.17f), {0.95f, 0.62f, 0.15f}},
                {triangle(p, {0.02f, -0.22f}, {0.4f, -0.14f}, {0.3f, -0.72f}),
                 {0.82f, 0.84f, 0.88f}},
                {capsule(p, {0.0f, -0.06f}, {0.38f, 0.03f}, 0.05f), {0.55f, 0.3f, 0.08f}},
            };
            for (const Layer& l : layers) {
                // Half a pixel inside gives 1, the edge itself 0.5, half a pixel outside 0.
                const float cover = std::clamp(0.5f - l.distance / pixel, 0.0f, 1.0f);
                c = glm::mix(c, l.color, cover);
            }
            // A line about one pixel wide at radius 0.93, just inside the badge's edge at 0.96.
            const float rim = std::clamp(0.5f - std::abs(badge + 0.03f) / pixel, 0.0f, 1.0f);
            c = glm::mix(c, glm::vec3(0.25f, 0.14f, 0.07f), rim * 0.8f);
            const float alpha = std::clamp(0.5f - badge / pixel, 0.0f, 1.0f);
            std::uint8_t* o = &out.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            for (int i = 0; i < 3; ++i)
                o[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255));
            o[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
    }
    return out;
}

}  // namespace drill
