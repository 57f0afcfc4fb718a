// How meshes are cut for drawing only what is in view (no GPU needed).

#include <gtest/gtest.h>

#include "engine/geometry/Mesh.h"
#include "engine/gl/MeshBuffers.h"

namespace {

TEST(MeshBuffers, AGridIsCutIntoBandsOfRowsThatCoverEveryTriangle) {
    // 160 x 640 cells, two triangles each: the default ground.
    const engine::Mesh ground = engine::Mesh::grid("ground", {-8, -64, 0}, {16, 64}, 160, 640);
    const auto chunks = engine::MeshBuffers::chunksOf(ground.vertices(), ground.triangles());
    ASSERT_EQ(chunks.size(), (ground.triangleCount() + engine::MeshBuffers::kChunkTriangles - 1) /
                                 engine::MeshBuffers::kChunkTriangles);
    std::uint32_t next = 0;
    for (const auto& c : chunks) {
        EXPECT_EQ(c.firstIndex, next) << "chunks follow each other";
        next += c.indexCount;
        // A band spans the ground's width and a few rows of its depth.
        EXPECT_FLOAT_EQ(c.max.x - c.min.x, 16.0f);
        EXPECT_LT(c.max.y - c.min.y, 1.0f);
    }
    EXPECT_EQ(next, ground.triangles().size());
    EXPECT_FLOAT_EQ(chunks.front().min.y, -64.0f);
    EXPECT_FLOAT_EQ(chunks.back().max.y, 0.0f);
}

TEST(MeshBuffers, ASmallMeshIsOneChunk) {
    const engine::Mesh box = engine::Mesh::box("box", glm::vec3(1, 2, 3));
    const auto chunks = engine::MeshBuffers::chunksOf(box.vertices(), box.triangles());
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].min, glm::vec3(-0.5f, -1.0f, -1.5f));
    EXPECT_EQ(chunks[0].max, glm::vec3(0.5f, 1.0f, 1.5f));
}

TEST(MeshBuffers, ABlockIsPlainOnlyWhileEveryOneOfItsVerticesIsWhite) {
    // A 6 x 5 grid of vertices: blocks of 4 x 4, the last column and row of blocks partial.
    constexpr int kWidth = 6, kHeight = 5;
    const engine::Color32 white{255, 255, 255, 255};
    struct Case {
        int x, y;                // the vertex given another colour
        engine::Color32 colour;  // its colour
        int bx, by;              // its block, no longer plain; every other block stays plain
    };
    const Case cases[] = {
        {0, 0, {0, 255, 255, 255}, 0, 0},    // a drawn path (red 0)
        {3, 3, {255, 0, 255, 255}, 0, 0},    // a tunnel (green 0), the block's last vertex
        {4, 0, {255, 255, 254, 255}, 1, 0},  // any channel below white
        {5, 4, {0, 0, 0, 255}, 1, 1},        // the corner of a partial block
        {2, 0, {255, 255, 255, 0}, -1, -1},  // alpha carries nothing: still plain
    };
    for (const Case& c : cases) {
        std::vector<engine::Color32> colors(kWidth * kHeight, white);
        colors[static_cast<std::size_t>(c.y * kWidth + c.x)] = c.colour;
        for (int by = 0; by < 2; ++by)
            for (int bx = 0; bx < 2; ++bx)
                EXPECT_EQ(engine::MeshBuffers::plainBlock(colors, kWidth, kHeight, bx, by),
                          !(bx == c.bx && by == c.by))
                    << "vertex (" << c.x << ", " << c.y << "), block (" << bx << ", " << by << ")";
    }
    // A shorter colour array: the vertices without a colour draw white.
    EXPECT_TRUE(engine::MeshBuffers::plainBlock({}, kWidth, kHeight, 1, 1));
}

TEST(MeshBuffers, ChangedVerticesAreBoxedTightlyAndNearBoxesBecomeOne) {
    // A grid 161 vertices wide; vertices listed by (column, row).
    constexpr int kWidth = 161;
    const auto spansOf = [](std::vector<glm::ivec2> vertices) {
        std::vector<std::uint32_t> indices;
        for (const glm::ivec2 v : vertices)
            indices.push_back(static_cast<std::uint32_t>(v.y * kWidth + v.x));
        return engine::MeshBuffers::uploadSpans(indices, 16);
    };
    using Boxes = std::vector<glm::ivec4>;
    // A disc dug across the corner of four blocks is one box, exactly around it.
    EXPECT_EQ(engine::MeshBuffers::changedBoxes(spansOf({{14, 30}, {18, 30}, {16, 28}, {16, 33}}),
                                                kWidth, 4),
              (Boxes{{14, 28, 18, 33}}));
    // The drill and the brush far apart: two boxes.
    const Boxes two = engine::MeshBuffers::changedBoxes(
        spansOf({{3, 3}, {4, 4}, {120, 300}, {122, 301}}), kWidth, 4);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], glm::ivec4(3, 3, 4, 4));
    EXPECT_EQ(two[1], glm::ivec4(120, 300, 122, 301));
    // Boxes a few vertices apart merge; a chain of them merges into one.
    EXPECT_EQ(engine::MeshBuffers::changedBoxes(spansOf({{10, 10}, {31, 10}, {20, 10}}), kWidth, 4)
                  .size(),
              1u);
    EXPECT_TRUE(engine::MeshBuffers::changedBoxes({}, kWidth, 4).empty());
}

TEST(MeshBuffers, ChangedVerticesGoToTheColourMapInFewDenseRectanglesThatCoverThem) {
    constexpr int kWidth = 161;  // the default ground's vertices a row
    using V = glm::ivec2;        // (column, row)
    const auto disc = [](V centre, int r) {
        std::vector<V> out;
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r) out.push_back(centre + V(x, y));
        return out;
    };
    const auto tunnel = [](V from, int rows, int wide, int slope) {
        std::vector<V> out;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < wide; ++x) out.push_back(from + V(y * slope + x, y));
        return out;
    };
    const auto both = [](std::vector<V> a, const std::vector<V>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* what;
        std::vector<V> changed;
        std::size_t available;  // vertices with a colour
        std::size_t most;       // rectangles at most
    };
    const std::size_t all = static_cast<std::size_t>(kWidth) * 761;
    const Case cases[] = {
        {"a mark is one rectangle", disc({40, 300}, 5), all, 1},
        // The restart whitens a whole tunnel: one row a call would be 157 calls.
        {"a long slanting tunnel", tunnel({10, 100}, 157, 9, 0), all, 4},
        {"a tunnel down a steep slope", tunnel({2, 20}, 140, 7, 1), all, 12},
        {"the drill and the brush far apart", both(disc({20, 40}, 3), disc({140, 500}, 3)), all, 2},
        {"side by side on the same rows", both(disc({10, 40}, 3), disc({150, 40}, 3)), all, 2},
        {"the last row has colours for its first columns only",
         both(disc({60, 756}, 3), disc({2, 760}, 1)), static_cast<std::size_t>(kWidth) * 760 + 2,
         3},
        {"nothing changed", {}, all, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> indices;
        for (const V v : c.changed)
            indices.push_back(static_cast<std::uint32_t>(v.y * kWidth + v.x));
        const auto spans = engine::MeshBuffers::uploadSpans(indices, 16);
        const auto rects = engine::MeshBuffers::uploadRects(spans, kWidth, c.available);
        EXPECT_LE(rects.size(), c.most) << c.what;
        std::vector<bool> sent(all, false);
        std::size_t area = 0;
        for (const glm::ivec4& r : rects) {
            ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.z > 0 && r.w > 0 && r.x + r.z <= kWidth)
                << c.what;
            area += static_cast<std::size_t>(r.z) * r.w;
            for (int y = r.y; y < r.y + r.w; ++y)
                for (int x = r.x; x < r.x + r.z; ++x) {
                    const std::size_t v = static_cast<std::size_t>(y) * kWidth + x;
                    ASSERT_LT(v, c.available) << c.what << ": a vertex without a colour is sent";
                    sent[v] = true;
                }
        }
        std::size_t changed = 0;
        for (const std::uint32_t v : indices) {
            if (v >= c.available) continue;
            ++changed;
            EXPECT_TRUE(sent[v]) << c.what << ": vertex " << v % kWidth << "," << v / kWidth;
        }
        // Not much more than the changes: about twice them, and a row's worth a call.
        EXPECT_LE(area, 2 * changed + 2 * kWidth * rects.size()) << c.what;
    }
}

}  // namespace
