#pragma once
// Inside of engine_gl: the GPU copies of engine meshes, one set of buffers per Mesh however
// many objects share it. Positions and indices are rebuilt when the mesh's geometry version
// changes; colours are sent once a frame, only the vertices changed since the last frame.
// Buffers of meshes that no longer exist are dropped by sweep().
//
// Triangles are kept in chunks of consecutive triangles with their bounds, so a large mesh
// (a grid made row by row) is drawn only where it is in view. A grid mesh can also carry its
// vertex colours as a texture (one texel a vertex) for looks that filter them smoothly; such a
// grid is flat and regular, so it is then also kept as its rectangle: two triangles that give
// the same positions between the grid's corners as its many triangles do, for a fraction of
// the work (a software renderer sets up every triangle on the CPU).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/geometry/Mesh.h"
#include "engine/gl/Gl.h"

namespace engine {

class MeshBuffers {
public:
    // The first of the four per-instance attributes (the model matrix's columns).
    static constexpr GLuint kInstanceAttribute = 2;
    // Consecutive triangles per chunk: about six rows of the default ground.
    static constexpr std::size_t kChunkTriangles = 2048;

    struct Chunk {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        glm::vec3 min{0.0f}, max{0.0f};  // bounds in the mesh's space
    };
    struct Gpu {
        GLuint vao = 0;
        GLuint positions = 0;
        GLuint colors = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
        std::size_t vertexCount = 0;
        std::vector<Chunk> chunks;
        // The colour map this frame reads (0: none, not asked for or not a grid), one of
        // mapCopies.
        GLuint colorMap = 0;
        // With the colour map: the grid's four corners, drawn as a triangle strip (no colour
        // attribute: the look reads the map).
        GLuint rectVao = 0;
        GLuint rectPositions = 0;
        // With the colour map: one texel per block of kPlainBlock x kPlainBlock vertices, 255
        // where all of them are white, else 0 (filtered linearly, so a look can tell that no
        // vertex near a point is marked and skip reading the map there).
        GLuint plainMap = 0;
        int plainWidth = 0, plainHeight = 0;
        std::vector<std::uint8_t> plain;
        // Both maps are kept kMapCopies times and the colours sent to one copy after the
        // other: each copy, when its turn comes, takes the changes it missed.
        struct MapCopy {
            GLuint color = 0, plain = 0;
            bool missedAll = false;
            std::vector<glm::ivec4> missedRects;  // of the colour map, as uploadRects gives
            glm::ivec2 missedRows{0, -1};         // of the plain map's blocks: first, last
        };
        std::vector<MapCopy> mapCopies;
        std::size_t mapTurn = 0;  // the copy drawn from: colorMap and plainMap
        // With the colour map, for caches of what the colours give (engine/gl/LookCache.h):
        // the serial of the last sync that changed colours and of the one before it (serials
        // grow over all meshes), whether it changed all of them (a rebuild does too), else
        // boxes of the changed vertices' (column, row), inclusive.
        std::uint64_t changes = 0, changesBefore = 0;
        bool changedAll = true;
        std::vector<glm::ivec4> changedBoxes;
    };
    static constexpr int kPlainBlock = 4;
    // Copies of a grid's colour and plain maps. A copy into a texture that a frame still in
    // flight reads waits in the driver for that frame, and a software renderer (llvmpipe) then
    // waits for every frame in flight, and holds a texture as read until it reuses the memory
    // of the frame that read it: a digging frame's first upload of colours waited for the frame
    // before to be drawn, most of the frame. So the maps are kept this many times and written
    // in turn: the copy a frame writes was last read frames before. A browser queues uploads to
    // its GPU process without that wait and keeps one.
#ifdef __EMSCRIPTEN__
    static constexpr std::size_t kMapCopies = 1;
#else
    static constexpr std::size_t kMapCopies = 3;
#endif

    MeshBuffers() = default;
    ~MeshBuffers();
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    // Brings the mesh's buffers up to date (at most once per frame) and returns them; null if
    // the mesh has nothing to draw or a triangle names a vertex it does not have (logged once
    // per geometry version). With wantColorMap, a grid mesh also gets its colour texture.
    const Gpu* sync(const std::shared_ptr<Mesh>& mesh, std::uint64_t frame, Log& log,
                    bool wantColorMap = false);
    void sweep();
    void clear();
    std::size_t size() const {
        return entries_.size();
    }

    // Bytes sent to the GPU for meshes since the last call (geometry and colours), and the
    // vertices whose colour changed in that time.
    std::size_t takeUploadedBytes();
    std::size_t takeChangedVertices();

    // Spans of vertex indices to upload for a list of changed vertices: sorted, with runs
    // closer than maxGap merged (sending a few unchanged colours costs less than a call).
    struct Span {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    static std::vector<Span> uploadSpans(std::vector<std::uint32_t> vertices, std::uint32_t maxGap);
    // The rectangles of a grid `width` vertices wide (the first `available` vertices have a
    // colour) sent to its colour map for the vertices in `spans` (sorted): rows of changed
    // vertices grow a rectangle while it holds at most about twice the changed texels (each
    // call costs, most in a browser, where it crosses to the GPU process); what lies far from
    // the rest gets its own. Every changed vertex is in one, and none holds a vertex past
    // `available`. (x, y, columns, rows).
    static std::vector<glm::ivec4> uploadRects(const std::vector<Span>& spans, int width,
                                               std::size_t available);
    // Whether every vertex of block (bx, by) of a width x height grid's colours is white.
    static bool plainBlock(const std::vector<Color32>& colors, int width, int height, int bx,
                           int by);
    // Boxes (first column, first row, last column, last row) around the vertices in `spans`
    // of a grid `width` vertices wide; boxes closer than `gap` vertices are merged into one.
    static std::vector<glm::ivec4> changedBoxes(const std::vector<Span>& spans, int width, int gap);
    // The triangle list cut into chunks of at most kChunkTriangles, each with its bounds.
    static std::vector<Chunk> chunksOf(const std::vector<glm::vec3>& vertices,
                                       const std::vector<std::int32_t>& triangles);

private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        Gpu gpu;
        std::uint64_t geometryVersion = ~0ull;
        std::uint64_t syncedFrame = ~0ull;
        bool drawable = false;
        bool wantsColorMap = false;
        bool colorMapFailed = false;
        // A grid drawn through its colour map reads no colour attribute: its colour buffer is
        // left behind while only the map is drawn, and brought up to date in full when the
        // mesh is next drawn without it.
        bool colorBufferStale = false;
    };
    void refreshColorBuffer(Entry& entry, const Mesh& mesh);
    void rebuild(Entry& entry, Mesh& mesh, Log& log);
    void uploadColors(Entry& entry, Mesh& mesh);
    void makeColorMap(Entry& entry, const Mesh& mesh, Log& log);
    static void makeRectangle(Gpu& gpu, const Mesh& mesh);
    // Recomputes the blocks of the plain map holding the listed vertices (all when null) and
    // returns the rows of blocks recomputed (first, last; empty when last < first).
    static glm::ivec2 recomputePlain(Gpu& gpu, const Mesh& mesh, const std::vector<Span>* changed);
    // Makes the copies of both maps, each holding every colour.
    void makeMapCopies(Gpu& gpu, const Mesh& mesh);
    // Sends the colour map's rectangles `rects` (all of it when `all`) and the plain map's
    // rows `rows` to the next copy, with what that copy missed, and makes it the one drawn;
    // the other copies note what they miss.
    void sendToNextCopy(Gpu& gpu, const Mesh& mesh, const std::vector<glm::ivec4>& rects,
                        glm::ivec2 rows, bool all);
    void sendColorRects(GLuint texture, const Mesh& mesh, const std::vector<glm::ivec4>& rects);
    void sendPlainRows(const Gpu& gpu, GLuint texture, glm::ivec2 rows);
    static void releaseMaps(Gpu& gpu);
    const std::vector<Color32>& paddedColors(const Mesh& mesh, std::size_t vertexCount);
    static void release(Gpu& gpu);

    std::unordered_map<const Mesh*, Entry> entries_;
    std::vector<Color32> scratch_;
    void noteChanges(Gpu& gpu, bool all, std::vector<glm::ivec4> boxes = {});

    std::uint64_t changeSerial_ = 0;
    std::size_t uploadedBytes_ = 0;
    std::size_t changedVertices_ = 0;
};

}  // namespace engine
