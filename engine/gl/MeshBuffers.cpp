/*
 * Keeps GPU copies of meshes that live on the CPU, and updates them with as little data as it can.
 * sync() is the way in: it finds or makes the mesh's entry, then either rebuilds all the buffers
 * when the geometry version has moved or sends just the changed colours. Colours go to a
 * per-vertex buffer, to a ring of colour-map textures for grid meshes, or to both. Each change to
 * the maps is also recorded as a serial number with boxes, so users of the maps can tell which
 * vertices moved on. Everything here needs a current GL context.
 */
#include "engine/gl/MeshBuffers.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/gl/GpuTexture.h"

namespace engine {

namespace {

// Unchanged vertices between two changed ones that a span may run across. Sending them again does
// no harm, since the data comes from the mesh's present colours.
constexpr std::uint32_t kMaxGap = 16;
// Past this many separate spans one call over the whole changed stretch is cheaper.
constexpr std::size_t kMaxSpans = 256;
// Changed vertices are boxed in blocks of this many a side before boxes are merged.
constexpr int kBoxBlock = 16;
// Boxes this close (in vertices) are merged: one draw over a few more texels costs less.
constexpr int kBoxGap = 4;
// A colour-map rectangle takes rows of changes at most this far below its last row.
constexpr std::uint32_t kRectReachRows = 16;
// ...and changes at most this many columns beside it.
constexpr std::uint32_t kRectGap = 16;

}  // namespace

MeshBuffers::~MeshBuffers() {
    clear();
}

// Zero handles are skipped and the struct is reset afterwards, so a second release does nothing
// and rebuild() sees vao == 0 and generates new objects.
void MeshBuffers::release(Gpu& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.rectVao) glDeleteVertexArrays(1, &gpu.rectVao);
    const GLuint buffers[4] = {gpu.positions, gpu.colors, gpu.indices, gpu.rectPositions};
    for (GLuint b : buffers)
        if (b) glDeleteBuffers(1, &b);
    releaseMaps(gpu);
    gpu = Gpu{};
}

// Zeroing colorMap matters as much as deleting the textures: makeColorMap() returns early while it
// is set, and uploadColors() takes it to mean that a map exists.
void MeshBuffers::releaseMaps(Gpu& gpu) {
    for (Gpu::MapCopy& copy : gpu.mapCopies) {
        if (copy.color) glDeleteTextures(1, &copy.color);
        if (copy.plain) glDeleteTextures(1, &copy.plain);
    }
    gpu.mapCopies.clear();
    gpu.mapTurn = 0;
    gpu.colorMap = gpu.plainMap = 0;
}

void MeshBuffers::clear() {
    for (auto& [mesh, entry] : entries_) release(entry.gpu);
    entries_.clear();
}

// Entries hold their mesh weakly, so a mesh can die while its GL objects remain. The map's key is
// then a dangling address, which is fine because it is never dereferenced here.
void MeshBuffers::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.mesh.expired()) {
            release(it->second.gpu);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// Reading the counter also resets it, so each call gives the bytes counted since the one before.
std::size_t MeshBuffers::takeUploadedBytes() {
    return std::exchange(uploadedBytes_, 0);
}

std::size_t MeshBuffers::takeChangedVertices() {
    return std::exchange(changedVertices_, 0);
}

// Turns changed vertex indices, in any order and with repeats, into sorted, disjoint spans. With
// maxGap 16, {40, 5, 3, 5} sorts to 3, 5, 5, 40: 5 lies one past the end of {3, 1} and stretches
// it to {3, 3}, the second 5 is skipped, and 40 is 34 past the end, so it starts {40, 1}. The
// callers below rely on this order.
std::vector<MeshBuffers::Span> MeshBuffers::uploadSpans(std::vector<std::uint32_t> vertices,
                                                        std::uint32_t maxGap) {
    std::vector<Span> spans;
    if (vertices.empty()) return spans;
    std::sort(vertices.begin(), vertices.end());
    Span current{vertices.front(), 1};
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        const std::uint32_t v = vertices[i];
        const std::uint32_t end = current.first + current.count;  // one past the span
        if (v < end) continue;                                    // a repeat
        if (v - end <= maxGap) {
            current.count = v - current.first + 1;
        } else {
            spans.push_back(current);
            current = {v, 1};
        }
    }
    spans.push_back(current);
    return spans;
}

// Boxes are inclusive corners (x0, y0, x1, y1) in grid vertices, unlike the x, y, width, height of
// uploadRects(). Boxing by block first keeps the pairwise merging below to one box a touched
// block, however many spans there are.
std::vector<glm::ivec4> MeshBuffers::changedBoxes(const std::vector<Span>& spans, int width,
                                                  int gap) {
    std::vector<glm::ivec4> boxes;
    if (width <= 0) return boxes;
    // First the exact bounds within each block of kBoxBlock x kBoxBlock vertices...
    std::unordered_map<std::uint64_t, std::size_t> blockBox;
    const auto w = static_cast<std::uint32_t>(width);
    // A span's vertices on one row, a block's width at a time.
    for (const Span& span : spans)
        for (std::uint32_t v = span.first; v < span.first + span.count;) {
            const int x0 = static_cast<int>(v % w);
            const int y = static_cast<int>(v / w);
            // The run stops at the span's end, the block's edge or the row's end, whichever is
            // first. With width 100, span {95, 20} gives column 95, then 96 to 99 on row 0, and
            // then 0 to 14 on row 1.
            const int x1 = std::min({x0 + static_cast<int>(span.first + span.count - v),
                                     (x0 / kBoxBlock + 1) * kBoxBlock, width}) -
                           1;
            v += static_cast<std::uint32_t>(x1 - x0 + 1);
            // The block's row goes in the high 32 bits and its column in the low 32, so two blocks
            // cannot share a key.
            const std::uint64_t block = (static_cast<std::uint64_t>(y / kBoxBlock) << 32) |
                                        static_cast<std::uint32_t>(x0 / kBoxBlock);
            auto [it, added] = blockBox.emplace(block, boxes.size());
            if (added) {
                boxes.emplace_back(x0, y, x1, y);
            } else {
                glm::ivec4& b = boxes[it->second];
                b = glm::ivec4(std::min(b.x, x0), std::min(b.y, y), std::max(b.z, x1),
                               std::max(b.w, y));
            }
        }
    // ...then boxes that overlap once widened by `gap` become one, until none do.
    const auto near = [gap](const glm::ivec4& a, const glm::ivec4& b) {
        // Bounds are inclusive: with a gap of 4, a box ending at column 10 merges with one
        // starting at 14 but not with one starting at 15, and the rows must be as close too.
        return a.x <= b.z + gap && b.x <= a.z + gap && a.y <= b.w + gap && b.y <= a.w + gap;
    };
    // A box that has grown may now reach one it was already compared with, so the passes repeat
    // until one merges nothing. Each merge removes a box, so this ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size();) {
                if (!near(boxes[i], boxes[j])) {
                    ++j;
                    continue;
                }
                const glm::ivec4 b = boxes[j];
                boxes[i] =
                    glm::ivec4(glm::min(glm::ivec2(boxes[i]), glm::ivec2(b)),
                               glm::max(glm::ivec2(boxes[i].z, boxes[i].w), glm::ivec2(b.z, b.w)));
                // The last box fills the hole and j stays put, so the box moved in is tested next.
                // The order of boxes is not kept.
                boxes[j] = boxes.back();
                boxes.pop_back();
                merged = true;
            }
    }
    return boxes;
}

// The boxes describe just the step from changesBefore to changes. The serial is shared by the
// meshes, so one mesh's numbers rise but need not be consecutive, which is why the previous one is
// stored as well.
void MeshBuffers::noteChanges(Gpu& gpu, bool all, std::vector<glm::ivec4> boxes) {
    gpu.changesBefore = gpu.changes;
    gpu.changes = ++changeSerial_;
    gpu.changedAll = all;
    gpu.changedBoxes = std::move(boxes);
}

// Cuts the index list into runs of whole triangles, each with its bounding box; the last may be
// shorter. The indices are used unchecked, so rebuild() must have validated them first.
std::vector<MeshBuffers::Chunk> MeshBuffers::chunksOf(const std::vector<glm::vec3>& vertices,
                                                      const std::vector<std::int32_t>& triangles) {
    std::vector<Chunk> chunks;
    const std::size_t perChunk = kChunkTriangles * 3;
    for (std::size_t first = 0; first < triangles.size(); first += perChunk) {
        const std::size_t end = std::min(triangles.size(), first + perChunk);
        Chunk c;
        c.firstIndex = static_cast<std::uint32_t>(first);
        c.indexCount = static_cast<std::uint32_t>(end - first);
        c.min = c.max = vertices[static_cast<std::size_t>(triangles[first])];
        for (std::size_t i = first; i < end; ++i) {
            const glm::vec3& v = vertices[static_cast<std::size_t>(triangles[i])];
            c.min = glm::min(c.min, v);
            c.max = glm::max(c.max, v);
        }
        chunks.push_back(c);
    }
    return chunks;
}

// Returns null when there is nothing to draw. The result points into the entry, so it must not be
// kept past a sweep() or clear() that drops it. Pass wantColorMap as false when the draw reads the
// per-vertex colour buffer, since that buffer is refreshed only then.
const MeshBuffers::Gpu* MeshBuffers::sync(const std::shared_ptr<Mesh>& meshPtr, std::uint64_t frame,
                                          Log& log, bool wantColorMap) {
    if (!meshPtr) return nullptr;
    Mesh& mesh = *meshPtr;
    // A mesh seen for the first time gets an empty entry here; its weak pointer counts as expired,
    // so the branch below fills it in.
    Entry& entry = entries_[&mesh];
    // A dead mesh's address may be taken by a new one before the sweep sees it.
    if (entry.mesh.expired() || entry.mesh.lock() != meshPtr) {
        release(entry.gpu);
        entry = Entry{};
        entry.mesh = meshPtr;
    }
    const bool newlyWanted = wantColorMap && !entry.wantsColorMap;
    // Once asked for, the map stays wanted, so rebuild() makes it again for new geometry even if
    // that call did not ask for it.
    entry.wantsColorMap = entry.wantsColorMap || wantColorMap;
    // Changes are taken once a frame. A later call in the same frame can still add a map or
    // refresh the colour buffer, but colours changed in between wait for a sync with another frame
    // number.
    if (entry.syncedFrame == frame) {
        if (newlyWanted && entry.drawable) makeColorMap(entry, mesh, log);
        if (!wantColorMap && entry.drawable) refreshColorBuffer(entry, mesh);
        return entry.drawable ? &entry.gpu : nullptr;
    }
    entry.syncedFrame = frame;

    if (entry.geometryVersion != mesh.geometryVersion()) {
        rebuild(entry, mesh, log);
    } else if (entry.drawable) {
        // A map asked for late starts from every colour; later changes go to both copies.
        if (newlyWanted) makeColorMap(entry, mesh, log);
        uploadColors(entry, mesh);
        // Has to follow uploadColors(), which is what marks the buffer stale when the changes went
        // to the map alone.
        if (!wantColorMap) refreshColorBuffer(entry, mesh);
    }
    return entry.drawable ? &entry.gpu : nullptr;
}

// Catches up a colour buffer that was skipped while the mesh drew from its map. The skipped
// changes are not recorded one by one, so the whole buffer is sent.
void MeshBuffers::refreshColorBuffer(Entry& entry, const Mesh& mesh) {
    if (!entry.colorBufferStale) return;
    entry.colorBufferStale = false;
    const std::size_t vertexCount = entry.gpu.vertexCount;
    glBindBuffer(GL_ARRAY_BUFFER, entry.gpu.colors);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexCount * sizeof(Color32)),
                    paddedColors(mesh, vertexCount).data());
    uploadedBytes_ += vertexCount * sizeof(Color32);
}

// The result is the shared scratch_ buffer: it holds until the next call, which overwrites it, so
// use it up before asking for another mesh's colours.
const std::vector<Color32>& MeshBuffers::paddedColors(const Mesh& mesh, std::size_t vertexCount) {
    // Vertices without a colour (a shorter array) draw white.
    scratch_.assign(vertexCount, Color32{255, 255, 255, 255});
    std::copy_n(mesh.colors().begin(), std::min(vertexCount, mesh.colors().size()),
                scratch_.begin());
    return scratch_;
}

// Uploads everything anew for a new geometry version. The version is stored first, so a mesh that
// cannot be drawn is warned about once and then left alone until its geometry changes again.
void MeshBuffers::rebuild(Entry& entry, Mesh& mesh, Log& log) {
    entry.geometryVersion = mesh.geometryVersion();
    entry.drawable = false;
    entry.colorMapFailed = false;
    const std::size_t vertexCount = mesh.vertexCount();
    const auto& triangles = mesh.triangles();
    if (vertexCount == 0 || triangles.empty()) {
        // Pending colour changes are dropped on each way out of this method, because a later
        // rebuild sends every colour in any case.
        mesh.takeColorChanges();
        return;
    }
    // Checked before any upload: one bad index would make chunksOf() and the GPU read outside the
    // vertex array. The old buffers are kept, but drawable stays false, so sync() does not hand
    // them out.
    for (std::int32_t index : triangles) {
        if (index < 0 || static_cast<std::size_t>(index) >= vertexCount) {
            log.warning("renderer: mesh '" + mesh.name() +
                        "' is not drawn: a triangle names vertex " + std::to_string(index) +
                        " of " + std::to_string(vertexCount));
            mesh.takeColorChanges();
            return;
        }
    }
    Gpu& gpu = entry.gpu;
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.positions);
        glGenBuffers(1, &gpu.colors);
        glGenBuffers(1, &gpu.indices);
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.positions);
    // glBufferData replaces the storage, so buffers left from earlier geometry are reused whatever
    // the new size.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(glm::vec3)),
                 mesh.vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);

    glBindBuffer(GL_ARRAY_BUFFER, gpu.colors);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Color32)), nullptr,
                 GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Color32), nullptr);
    // The instances' matrices: the renderer points these at its instance buffer per draw.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(kInstanceAttribute + column);
        glVertexAttribDivisor(kInstanceAttribute + column, 1);
    }

    // The index buffer's binding is part of the vertex array's state, so it is bound while the
    // vertex array still is, and the vertex array is unbound straight after the upload.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(triangles.size() * sizeof(std::int32_t)), triangles.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);

    gpu.indexCount = static_cast<GLsizei>(triangles.size());
    gpu.vertexCount = vertexCount;
    gpu.chunks = chunksOf(mesh.vertices(), triangles);
    entry.drawable = true;

    mesh.takeColorChanges();
    entry.colorBufferStale = false;
    glBindBuffer(GL_ARRAY_BUFFER, gpu.colors);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexCount * sizeof(Color32)),
                    paddedColors(mesh, vertexCount).data());
    uploadedBytes_ += vertexCount * (sizeof(glm::vec3) + sizeof(Color32)) +
                      triangles.size() * sizeof(std::int32_t);
    // The maps and the rectangle depend on the grid's size and place, so they go with the old
    // geometry. With rectVao at zero, colour changes go to the vertex buffer again unless
    // makeColorMap() succeeds below.
    releaseMaps(gpu);
    if (gpu.rectVao) glDeleteVertexArrays(1, &gpu.rectVao);
    if (gpu.rectPositions) glDeleteBuffers(1, &gpu.rectPositions);
    gpu.rectVao = gpu.rectPositions = 0;
    noteChanges(gpu, true);
    if (entry.wantsColorMap) makeColorMap(entry, mesh, log);
}

void MeshBuffers::makeColorMap(Entry& entry, const Mesh& mesh, Log& log) {
    if (entry.gpu.colorMap || entry.colorMapFailed) return;
    const auto& grid = mesh.gridLayout();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A grid has one more vertex than cells each way: 256 by 128 cells need a texture of 257 by
    // 129.
    if (!grid || grid->columns + 1 > maxSize || grid->rows + 1 > maxSize) {
        entry.colorMapFailed = true;  // once per geometry version
        log.warning("renderer: mesh '" + mesh.name() + "' gets no vertex colour map: " +
                    (grid ? "the grid is larger than the GPU's textures" : "it is not a grid"));
        return;
    }
    makeMapCopies(entry.gpu, mesh);
    makeRectangle(entry.gpu, mesh);
    noteChanges(entry.gpu, true);
}

// Gives every copy the full present colours, so none starts out behind. Beside each colour texture
// goes a small one with a texel per block of vertices, 255 where the block is all white.
void MeshBuffers::makeMapCopies(Gpu& gpu, const Mesh& mesh) {
    const Mesh::GridLayout& grid = *mesh.gridLayout();
    const int width = grid.columns + 1;
    const int height = grid.rows + 1;
    // Rounded up, so a partial block at the right or bottom edge still gets its texel.
    gpu.plainWidth = (width + kPlainBlock - 1) / kPlainBlock;
    gpu.plainHeight = (height + kPlainBlock - 1) / kPlainBlock;
    gpu.plain.assign(static_cast<std::size_t>(gpu.plainWidth) * gpu.plainHeight, 0);
    recomputePlain(gpu, mesh, nullptr);
    const std::vector<Color32>& padded = paddedColors(mesh, gpu.vertexCount);
    gpu.mapCopies.assign(kMapCopies, Gpu::MapCopy{});
    for (Gpu::MapCopy& copy : gpu.mapCopies) {
        uploadRgbaTexture(copy.color, width, height, padded.data());
        glGenTextures(1, &copy.plain);
        glBindTexture(GL_TEXTURE_2D, copy.plain);
        // The textures have no mipmaps, and GL's default minifying filter needs them, so this must
        // be set for the texture to be usable.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, gpu.plainWidth, gpu.plainHeight, 0, GL_RED,
                     GL_UNSIGNED_BYTE, gpu.plain.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        uploadedBytes_ += gpu.vertexCount * sizeof(Color32) + gpu.plain.size();
    }
    gpu.mapTurn = 0;
    gpu.colorMap = gpu.mapCopies.front().color;
    gpu.plainMap = gpu.mapCopies.front().plain;
}

// Alpha is not looked at: a white vertex counts as plain whatever its alpha.
bool MeshBuffers::plainBlock(const std::vector<Color32>& colors, int width, int height, int bx,
                             int by) {
    for (int y = by * kPlainBlock; y < std::min(height, (by + 1) * kPlainBlock); ++y)
        for (int x = bx * kPlainBlock; x < std::min(width, (bx + 1) * kPlainBlock); ++x) {
            const std::size_t v = static_cast<std::size_t>(y) * width + x;
            // Vertices without a colour draw white.
            if (v < colors.size() &&
                (colors[v].r != 255 || colors[v].g != 255 || colors[v].b != 255))
                return false;
        }
    return true;
}

// Refreshes the CPU copy of the plain blocks, all of them when `changed` is null, and returns the
// first and last block rows touched. If nothing was touched that is {plainHeight, -1}, which
// sendPlainRows() and uniteRows() read as empty.
glm::ivec2 MeshBuffers::recomputePlain(Gpu& gpu, const Mesh& mesh,
                                       const std::vector<Span>* changed) {
    const Mesh::GridLayout& grid = *mesh.gridLayout();
    const int width = grid.columns + 1;
    const int height = grid.rows + 1;
    int firstRow = gpu.plainHeight, lastRow = -1;
    const auto recompute = [&](int bx, int by) {
        gpu.plain[static_cast<std::size_t>(by) * gpu.plainWidth + bx] =
            plainBlock(mesh.colors(), width, height, bx, by) ? 255 : 0;
        firstRow = std::min(firstRow, by);
        lastRow = std::max(lastRow, by);
    };
    if (!changed) {
        for (int by = 0; by < gpu.plainHeight; ++by)
            for (int bx = 0; bx < gpu.plainWidth; ++bx) recompute(bx, by);
    } else {
        int lastBlock = -1;  // spans are sorted: a block is seldom met twice in a row
        for (const Span& span : *changed)
            for (std::uint32_t v = span.first; v < span.first + span.count; ++v) {
                const int x = static_cast<int>(v % static_cast<std::uint32_t>(width));
                const int y = static_cast<int>(v / static_cast<std::uint32_t>(width));
                if (y >= height) break;
                const int block = (y / kPlainBlock) * gpu.plainWidth + x / kPlainBlock;
                if (block == lastBlock) continue;
                lastBlock = block;
                recompute(x / kPlainBlock, y / kPlainBlock);
            }
    }
    return {firstRow, lastRow};
}

void MeshBuffers::sendPlainRows(const Gpu& gpu, GLuint texture, glm::ivec2 rows) {
    if (rows.y < rows.x) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are plainWidth single bytes, often not a multiple of 4, so GL's default row alignment
    // of 4 would skew them. The default is put back afterwards for other uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::size_t first = static_cast<std::size_t>(rows.x) * gpu.plainWidth;
    const int count = rows.y - rows.x + 1;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.x, gpu.plainWidth, count, GL_RED, GL_UNSIGNED_BYTE,
                    gpu.plain.data() + first);
    uploadedBytes_ += static_cast<std::size_t>(count) * gpu.plainWidth;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void MeshBuffers::sendColorRects(GLuint texture, const Mesh& mesh,
                                 const std::vector<glm::ivec4>& rects) {
    if (rects.empty()) return;
    const int width = mesh.gridLayout()->columns + 1;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Makes GL step a whole mesh row between the lines of a narrower rectangle, so nothing is
    // copied first. With width 100, (10, 3, 5, 2) reads 5 colours from index 310 and 5 from 410.
    // It must go back to 0, or later uploads would use this stride.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
    for (const glm::ivec4& r : rects) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.z, r.w, GL_RGBA, GL_UNSIGNED_BYTE,
                        &mesh.colors()[static_cast<std::size_t>(r.y) * width + r.x]);
        uploadedBytes_ += static_cast<std::size_t>(r.z) * r.w * sizeof(Color32);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

namespace {

// The rows of both ranges (first, last; empty when last < first), and those between.
glm::ivec2 uniteRows(glm::ivec2 a, glm::ivec2 b) {
    if (a.y < a.x) return b;
    if (b.y < b.x) return a;
    return {std::min(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

// Writes the change into the next copy of the ring and makes that the current one. The other
// copies just note what they missed. With three copies and copy 0 current, copy 1 is written while
// 0 and 2 take notes; the following change goes to copy 2, together with its notes.
void MeshBuffers::sendToNextCopy(Gpu& gpu, const Mesh& mesh, const std::vector<glm::ivec4>& rects,
                                 glm::ivec2 rows, bool all) {
    const std::size_t next = (gpu.mapTurn + 1) % gpu.mapCopies.size();
    for (std::size_t i = 0; i < gpu.mapCopies.size(); ++i) {
        Gpu::MapCopy& other = gpu.mapCopies[i];
        // A copy that already owes a full upload needs no further notes, since that upload will
        // cover them.
        if (i == next || other.missedAll) continue;
        other.missedAll = all;
        if (all) {
            other.missedRects.clear();
            continue;
        }
        other.missedRects.insert(other.missedRects.end(), rects.begin(), rects.end());
        other.missedRows = uniteRows(other.missedRows, rows);
    }
    Gpu::MapCopy& copy = gpu.mapCopies[next];
    if (all || copy.missedAll) {
        const Mesh::GridLayout& grid = *mesh.gridLayout();
        glBindTexture(GL_TEXTURE_2D, copy.color);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, grid.columns + 1, grid.rows + 1, GL_RGBA,
                        GL_UNSIGNED_BYTE, paddedColors(mesh, gpu.vertexCount).data());
        uploadedBytes_ += gpu.vertexCount * sizeof(Color32);
        sendPlainRows(gpu, copy.plain, {0, gpu.plainHeight - 1});
    } else {
        // Old rectangles are sent with the mesh's colours of now, not those of the time they were
        // noted, so replaying them in any order brings the copy fully up to date.
        copy.missedRects.insert(copy.missedRects.end(), rects.begin(), rects.end());
        sendColorRects(copy.color, mesh, copy.missedRects);
        sendPlainRows(gpu, copy.plain, uniteRows(copy.missedRows, rows));
    }
    copy.missedAll = false;
    copy.missedRects.clear();
    // Last before first means no rows, the form uniteRows() skips.
    copy.missedRows = {0, -1};
    gpu.mapTurn = next;
    gpu.colorMap = copy.color;
    gpu.plainMap = copy.plain;
}

void MeshBuffers::makeRectangle(Gpu& gpu, const Mesh& mesh) {
    const Mesh::GridLayout& grid = *mesh.gridLayout();
    const float z = mesh.vertices().front().z;  // a grid lies in one plane of constant z
    const glm::vec2 a = grid.origin;
    const glm::vec2 b = grid.origin + grid.size;
    // The corners are in triangle-strip order: two along the low y edge, then two along the high
    // one.
    const glm::vec3 corners[4] = {{a.x, a.y, z}, {b.x, a.y, z}, {a.x, b.y, z}, {b.x, b.y, z}};
    if (!gpu.rectVao) {
        glGenVertexArrays(1, &gpu.rectVao);
        glGenBuffers(1, &gpu.rectPositions);
    }
    glBindVertexArray(gpu.rectVao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.rectPositions);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    // The rectangle has no per-vertex colours; with the array off, attribute 1 reads as one
    // constant value.
    glDisableVertexAttribArray(1);
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(kInstanceAttribute + column);
        glVertexAttribDivisor(kInstanceAttribute + column, 1);
    }
    glBindVertexArray(0);
}

// Covers the changed vertices with few, fairly dense rectangles (x, y, width, height) for
// sendColorRects(). `available` is how many colours exist, and no rectangle reads past it. Spans
// must be sorted, because a rectangle only ever grows downwards and is closed once the rows have
// moved on.
std::vector<glm::ivec4> MeshBuffers::uploadRects(const std::vector<Span>& spans, int width,
                                                 std::size_t available) {
    std::vector<glm::ivec4> out;
    if (width <= 0) return out;
    const auto w = static_cast<std::uint32_t>(width);
    struct Open {
        std::uint32_t left, right, top, bottom;
        std::size_t changed;
        std::size_t area() const {
            return static_cast<std::size_t>(right - left + 1) * (bottom - top + 1);
        }
    };
    // The last row may have colours for only its first columns: a rectangle reaching into it
    // sends that row apart, cut to what it has.
    const std::uint32_t lastRow = static_cast<std::uint32_t>(available / w);
    const std::uint32_t lastColumns = static_cast<std::uint32_t>(available % w);
    const auto close = [&](const Open& r) {
        // With 10 columns and 53 colours, row 5 has just columns 0 to 2. A rectangle over columns
        // 1 to 6 and rows 3 to 5 then goes out as (1, 3, 6, 2) and (1, 5, 2, 1).
        if (r.bottom < lastRow || r.right < lastColumns) {
            out.emplace_back(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
            return;
        }
        if (r.bottom > r.top)
            out.emplace_back(r.left, r.top, r.right - r.left + 1, r.bottom - r.top);
        out.emplace_back(r.left, r.bottom, lastColumns - r.left, 1);
    };
    // Two rows' worth of unchanged texels are allowed on top of the density rule, so small marks
    // can still join. With width 100, a rectangle of 20 by 10 holding 50 changes has area 200,
    // within 2 * 50 + 200 = 300.
    const std::size_t slack = 2 * static_cast<std::size_t>(w);
    std::vector<Open> open;
    for (const Span& s : spans) {
        const std::uint32_t end =
            static_cast<std::uint32_t>(std::min<std::size_t>(s.first + s.count, available));
        for (std::uint32_t v = s.first; v < end;) {
            const std::uint32_t row = v / w, column = v % w;
            // A span may run over the end of a row, so it is taken a row at a time.
            const std::uint32_t count = std::min(end - v, w - column);
            v += count;
            // Rectangles this many rows behind can no longer take a row: sent as they are.
            for (std::size_t i = 0; i < open.size();) {
                if (open[i].bottom + kRectReachRows < row) {
                    close(open[i]);
                    open[i] = open.back();
                    open.pop_back();
                } else {
                    ++i;
                }
            }
            // Into the rectangle that grows least by it, if it stays dense enough.
            Open* best = nullptr;
            Open bestGrown{};
            for (Open& r : open) {
                // Far beside it: another mark.
                if (column > r.right + kRectGap || column + count - 1 + kRectGap < r.left) continue;
                const Open grown{std::min(r.left, column), std::max(r.right, column + count - 1),
                                 r.top, row, r.changed + count};
                if (grown.area() > 2 * grown.changed + slack) continue;
                if (!best || grown.area() - r.area() < bestGrown.area() - best->area()) {
                    best = &r;
                    bestGrown = grown;
                }
            }
            if (best)
                *best = bestGrown;
            else
                open.push_back({column, column + count - 1, row, row, count});
        }
    }
    for (const Open& r : open) close(r);
    return out;
}

// Takes the mesh's pending changes, so they must reach every copy here or be marked as owed. A
// mesh with both map and rectangle skips the vertex buffer and marks it stale for
// refreshColorBuffer().
void MeshBuffers::uploadColors(Entry& entry, Mesh& mesh) {
    if (!mesh.hasColorChanges()) return;
    Mesh::ColorChanges changes = mesh.takeColorChanges();
    const std::size_t vertexCount = entry.gpu.vertexCount;
    changedVertices_ += changes.all ? vertexCount : changes.vertices.size();
    const auto& colors = mesh.colors();
    const bool mapOnly = entry.gpu.colorMap && entry.gpu.rectVao;
    if (mapOnly) entry.colorBufferStale = true;
    if (changes.all) {
        if (!mapOnly) {
            glBindBuffer(GL_ARRAY_BUFFER, entry.gpu.colors);
            glBufferSubData(GL_ARRAY_BUFFER, 0,
                            static_cast<GLsizeiptr>(vertexCount * sizeof(Color32)),
                            paddedColors(mesh, vertexCount).data());
            uploadedBytes_ += vertexCount * sizeof(Color32);
        }
        if (entry.gpu.colorMap) {
            recomputePlain(entry.gpu, mesh, nullptr);
            sendToNextCopy(entry.gpu, mesh, {}, {0, entry.gpu.plainHeight - 1}, true);
            noteChanges(entry.gpu, true);
        }
        return;
    }
    std::vector<Span> spans = uploadSpans(std::move(changes.vertices), kMaxGap);
    // The map's uploads follow rows, so it takes the spans before they are merged further.
    if (entry.gpu.colorMap) {
        const int width = mesh.gridLayout()->columns + 1;
        const std::size_t available = std::min(vertexCount, colors.size());
        // The plain blocks come first: sendToNextCopy() uploads them from the CPU copy and needs
        // the rows touched.
        const glm::ivec2 rows = recomputePlain(entry.gpu, mesh, &spans);
        sendToNextCopy(entry.gpu, mesh, uploadRects(spans, width, available), rows, false);
        noteChanges(entry.gpu, false, changedBoxes(spans, width, kBoxGap));
    }
    if (mapOnly) return;
    if (spans.size() > kMaxSpans) {
        // Spans are sorted, so the first and last bound them all: {3, 3} up to {40, 1} becomes {3,
        // 38}.
        const Span whole{spans.front().first,
                         spans.back().first + spans.back().count - spans.front().first};
        spans.assign(1, whole);
    }
    const std::size_t available = std::min(vertexCount, colors.size());
    glBindBuffer(GL_ARRAY_BUFFER, entry.gpu.colors);
    for (const Span& s : spans) {
        // Colours beyond the mesh's array keep the white they were given when the whole buffer was
        // last sent; as spans are sorted, the rest lie beyond it too.
        if (s.first >= available) break;
        const std::size_t count = std::min<std::size_t>(s.count, available - s.first);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(s.first * sizeof(Color32)),
                        static_cast<GLsizeiptr>(count * sizeof(Color32)), &colors[s.first]);
        uploadedBytes_ += count * sizeof(Color32);
    }
}

}  // namespace engine
