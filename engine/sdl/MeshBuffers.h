#pragma once
// Inside of engine_sdl: the GPU copies of engine meshes, one set of buffers per Mesh however
// many objects share it. Positions and indices are rebuilt when the mesh's geometry version
// changes; colours are sent once a frame, only the vertices changed since the last frame.
// Buffers of meshes that no longer exist are dropped by sweep().

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/sdl/Gl.h"

namespace engine {

class MeshBuffers {
public:
    struct Gpu {
        GLuint vao = 0;
        GLuint positions = 0;
        GLuint colors = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
        std::size_t vertexCount = 0;
    };

    MeshBuffers() = default;
    ~MeshBuffers();
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    // Brings the mesh's buffers up to date (at most once per frame) and returns them; null if
    // the mesh has nothing to draw or a triangle names a vertex it does not have (logged once
    // per geometry version).
    const Gpu* sync(const std::shared_ptr<Mesh>& mesh, std::uint64_t frame, Log& log);
    void sweep();
    void clear();
    std::size_t size() const { return entries_.size(); }

    // Spans of vertex indices to upload for a list of changed vertices: sorted, with runs
    // closer than maxGap merged (sending a few unchanged colours costs less than a call).
    struct Span {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    static std::vector<Span> uploadSpans(std::vector<std::uint32_t> vertices, std::uint32_t maxGap);

private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        Gpu gpu;
        std::uint64_t geometryVersion = ~0ull;
        std::uint64_t syncedFrame = ~0ull;
        bool drawable = false;
    };
    void rebuild(Entry& entry, Mesh& mesh, Log& log);
    void uploadColors(Entry& entry, Mesh& mesh);
    static void release(Gpu& gpu);

    std::unordered_map<const Mesh*, Entry> entries_;
    std::vector<Color32> scratch_;
};

}  // namespace engine
