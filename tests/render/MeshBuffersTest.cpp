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

}  // namespace
