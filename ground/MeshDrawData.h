#pragma once
// The painter's working record of one registered ground mesh: its colours, painted in place and
// written back to the mesh vertex by vertex, and its geometry read from the mesh itself.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/geometry/Color32.h"
#include "engine/geometry/Mesh.h"

namespace drill {

class MeshDrawData {
public:
    // The mesh this record paints; owned by the scene.
    engine::Mesh* Mesh = nullptr;
    // The mesh's positions and its triangles (three vertex indices each), read in place: painting
    // never changes geometry, and a copy of a 1,000,000-vertex ground's would be 40 MB.
    std::span<const glm::vec3> Vertices() const {
        return Mesh ? std::span<const glm::vec3>(Mesh->vertices()) : std::span<const glm::vec3>();
    }
    std::span<const std::int32_t> Triangles() const {
        return Mesh ? std::span<const std::int32_t>(Mesh->triangles())
                    : std::span<const std::int32_t>();
    }
    // The authoritative colour state of the mesh: the mesh is only ever written from it.
    std::vector<engine::Color32> Colors;

    // Vertices painted since the last reset that may still carry an undug path mark, each
    // listed once. Only these can be changed by clearing the paths: every other vertex was
    // either never painted since the reset (red 255) or is dug (green 0, which only a reset
    // undoes). Listing a vertex once per paint instead would grow the list by three entries a
    // painted triangle for the whole run, and digging paints every frame.
    const std::vector<std::int32_t>& SavedPathTriangleIds() const { return savedPathTriangleIds_; }

private:
    friend class MeshDrawer;

    // A vertex about to be painted: listed for clearing (once), and its block for the next
    // reset.
    void listVertex(std::int32_t v) {
        const auto vertex = static_cast<std::size_t>(v);
        paintedBlocks_[vertex / kBlock / 64] |= std::uint64_t{1} << (vertex / kBlock % 64);
        if (listed_[vertex]) return;
        listed_[vertex] = 1;
        savedPathTriangleIds_.push_back(v);
    }
    void forgetListedVertices() {
        for (std::int32_t v : savedPathTriangleIds_) listed_[static_cast<std::size_t>(v)] = 0;
        savedPathTriangleIds_.clear();
    }

    std::vector<std::int32_t> savedPathTriangleIds_;
    std::vector<std::uint8_t> listed_;  // one per colour, set while listed above
    // Blocks of kBlock consecutive vertices painted since the last reset, a bit each: the only
    // ones a reset can change once a first reset has made the whole mesh white (a
    // 1,000,000-vertex ground's dig paints a small share of its 15,625 blocks).
    static constexpr std::size_t kBlock = 64;
    std::vector<std::uint64_t> paintedBlocks_;
    bool resetWhole_ = true;  // until the first reset: the registered colours
};

}  // namespace drill
