#include "engine/physics/TriangleGrid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

namespace {

// About twenty triangles a cell: a lookup rules most out by the bounds kept with them, and
// a triangle is listed in few cells (about 13 bytes a triangle).
constexpr double kTrianglesPerCell = 20.0;
constexpr std::size_t kMaxCells = std::size_t{1} << 22;

struct Bounds {
    glm::vec2 min, max;
};

bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

float TriangleGrid::padding(float extent, float coordinate) {
    // The ray test accepts points up to 1e-4 of a triangle's height outside it; pad well past
    // that and past the rounding of the coordinates themselves.
    return 1e-3f * extent + 8.0f * FLT_EPSILON * coordinate + 1e-30f;
}

void TriangleGrid::build(const std::vector<glm::vec3>& vertices,
                         const std::vector<std::int32_t>& triangles) {
    *this = TriangleGrid();
    const std::size_t count = triangles.size() / 3;
    if (count == 0) return;

    auto boundsOf = [&](std::size_t t, Bounds& out) {
        const glm::vec3 a = vertices[static_cast<std::size_t>(triangles[3 * t])];
        const glm::vec3 b = vertices[static_cast<std::size_t>(triangles[3 * t + 1])];
        const glm::vec3 c = vertices[static_cast<std::size_t>(triangles[3 * t + 2])];
        if (!finite(a) || !finite(b) || !finite(c)) return false;
        const glm::vec2 lo = glm::min(glm::min(glm::vec2(a), glm::vec2(b)), glm::vec2(c));
        const glm::vec2 hi = glm::max(glm::max(glm::vec2(a), glm::vec2(b)), glm::vec2(c));
        const glm::vec2 size = hi - lo;
        const float pad =
            padding(std::max(size.x, size.y),
                    std::max({std::abs(lo.x), std::abs(lo.y), std::abs(hi.x), std::abs(hi.y)}));
        out = {lo - pad, hi + pad};
        return true;
    };

    // The vertices' bounds, widened by the most any triangle's own bounds are: every padded
    // triangle lies inside (a pass over the vertices is cheaper than one over the triangles).
    Bounds all{glm::vec2(FLT_MAX), glm::vec2(-FLT_MAX)};
    for (const glm::vec3& v : vertices) {
        if (!finite(v)) continue;
        all.min = glm::min(all.min, glm::vec2(v));
        all.max = glm::max(all.max, glm::vec2(v));
    }
    if (all.min.x > all.max.x) return;  // no finite vertex
    const glm::vec2 extent = all.max - all.min;
    const float widest =
        padding(std::max(extent.x, extent.y), std::max({std::abs(all.min.x), std::abs(all.min.y),
                                                        std::abs(all.max.x), std::abs(all.max.y)}));
    all.min -= widest;
    all.max += widest;

    const glm::dvec2 size = glm::max(glm::dvec2(all.max - all.min), glm::dvec2(1e-30));
    const double cells =
        std::clamp(static_cast<double>(count) / kTrianglesPerCell, 1.0, double(kMaxCells));
    const double aspect = size.x / size.y;
    columns_ = static_cast<int>(std::clamp(std::round(std::sqrt(cells * aspect)), 1.0, cells));
    rows_ = static_cast<int>(std::clamp(std::round(cells / columns_), 1.0, cells));
    min_ = all.min;
    max_ = all.max;
    inverseCell_ = glm::vec2(glm::dvec2(columns_, rows_) / size);

    auto cellRange = [&](const Bounds& b, int& c0, int& c1, int& r0, int& r1) {
        auto column = [&](float x) {
            return std::clamp(static_cast<int>((x - min_.x) * inverseCell_.x), 0, columns_ - 1);
        };
        auto row = [&](float y) {
            return std::clamp(static_cast<int>((y - min_.y) * inverseCell_.y), 0, rows_ - 1);
        };
        c0 = column(b.min.x);
        c1 = column(b.max.x);
        r0 = row(b.min.y);
        r1 = row(b.max.y);
    };

    // Two passes: count the triangles of every cell, then place them (ascending order).
    const auto cellCount = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    starts_.assign(cellCount + 1, 0);
    for (std::size_t t = 0; t < count; ++t) {
        Bounds b;
        if (!boundsOf(t, b)) continue;
        int c0, c1, r0, r1;
        cellRange(b, c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                ++starts_[static_cast<std::size_t>(r) * columns_ + static_cast<std::size_t>(c) + 1];
    }
    for (std::size_t i = 1; i <= cellCount; ++i) starts_[i] += starts_[i - 1];
    items_.resize(starts_[cellCount]);
    std::vector<std::uint32_t> fill(starts_.begin(), starts_.end() - 1);
    for (std::size_t t = 0; t < count; ++t) {
        Bounds b;
        if (!boundsOf(t, b)) continue;
        int c0, c1, r0, r1;
        cellRange(b, c0, c1, r0, r1);
        // Bounds within a cell, rounded outwards, by the lookup's own steps (which never round
        // a larger coordinate to a smaller value).
        const float u0 = (b.min.x - min_.x) * inverseCell_.x;
        const float u1 = (b.max.x - min_.x) * inverseCell_.x;
        const float v0 = (b.min.y - min_.y) * inverseCell_.y;
        const float v1 = (b.max.y - min_.y) * inverseCell_.y;
        auto low = [](float q) {
            return static_cast<std::uint8_t>(std::clamp(std::floor(q * 255.0f), 0.0f, 255.0f));
        };
        auto high = [](float q) {
            return static_cast<std::uint8_t>(std::clamp(std::ceil(q * 255.0f), 0.0f, 255.0f));
        };
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const auto fc = static_cast<float>(c), fr = static_cast<float>(r);
                items_[fill[static_cast<std::size_t>(r) * columns_ +
                            static_cast<std::size_t>(c)]++] =
                    Item{static_cast<std::uint32_t>(t), low(u0 - fc), high(u1 - fc), low(v0 - fr),
                         high(v1 - fr)};
            }
    }
}

}  // namespace engine
