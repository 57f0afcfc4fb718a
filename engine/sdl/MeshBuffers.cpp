/*
 * Mirrors meshes into OpenGL buffers, keyed by mesh address and held through weak pointers so that
 * the cache keeps no mesh alive. sync() is the way in: it claims or resets the entry, then either
 * rebuilds everything when the geometry version differs or sends just the changed colours. The
 * returned pointer leads into the cache entry, so it must not be used after a sweep() or clear()
 * that drops the entry. Every call that creates, fills or deletes buffers needs the OpenGL context
 * to be current.
 */
#include "engine/sdl/MeshBuffers.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {

// The most unchanged vertices between two changed ones that are still sent along to save a call.
constexpr std::uint32_t kMaxGap = 16;
// Past this many separate spans one call over the whole changed stretch is cheaper.
constexpr std::size_t kMaxSpans = 256;

}  // namespace

// Deletes OpenGL objects, so the context has to outlive this object.
MeshBuffers::~MeshBuffers() {
    clear();
}

void MeshBuffers::release(Gpu& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    const GLuint buffers[3] = {gpu.positions, gpu.colors, gpu.indices};
    for (GLuint b : buffers)
        if (b) glDeleteBuffers(1, &b);
    // Zeroed names make a second release harmless and tell rebuild() to generate new ones.
    gpu = Gpu{};
}

void MeshBuffers::clear() {
    for (auto& [mesh, entry] : entries_) release(entry.gpu);
    entries_.clear();
}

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

// Takes the list by value because it sorts it. With a maxGap of 2, the vertices 7, 3, 3, 5, 40
// become the spans {3, 5} and {40, 1}: the single vertices missing at 4 and 6 are bridged, the 32
// before 40 are not.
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
        // The gap counts the vertices strictly between the span and v, and a gap of exactly maxGap
        // is still merged.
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

const MeshBuffers::Gpu* MeshBuffers::sync(const std::shared_ptr<Mesh>& meshPtr, std::uint64_t frame,
                                          Log& log) {
    if (!meshPtr) return nullptr;
    Mesh& mesh = *meshPtr;
    // A mesh seen for the first time gets an empty entry here; its weak pointer counts as expired,
    // so the check below sets it up as well.
    Entry& entry = entries_[&mesh];
    // A dead mesh's address may be taken by a new one before the sweep sees it.
    if (entry.mesh.expired() || entry.mesh.lock() != meshPtr) {
        // The buffer names must be released before the entry is overwritten, or nothing could
        // delete them any more. The fresh entry's version of all ones then leads to a rebuild.
        release(entry.gpu);
        entry = Entry{};
        entry.mesh = meshPtr;
    }
    // Objects sharing a mesh get the first call's result for the rest of the frame; a change made
    // to the mesh in between waits for the next frame.
    if (entry.syncedFrame == frame) return entry.drawable ? &entry.gpu : nullptr;
    entry.syncedFrame = frame;

    if (entry.geometryVersion != mesh.geometryVersion()) {
        rebuild(entry, mesh, log);
    } else if (entry.drawable) {
        uploadColors(entry, mesh);
    }
    return entry.drawable ? &entry.gpu : nullptr;
}

void MeshBuffers::rebuild(Entry& entry, Mesh& mesh, Log& log) {
    // Recorded before the checks, so a mesh that fails them is not examined and logged again until
    // its geometry changes.
    entry.geometryVersion = mesh.geometryVersion();
    entry.drawable = false;
    const std::size_t vertexCount = mesh.vertexCount();
    const auto& triangles = mesh.triangles();
    if (vertexCount == 0 || triangles.empty()) {
        // Pending colour changes are of no use here, since a later rebuild sends the whole colour
        // array.
        mesh.takeColorChanges();
        return;
    }
    for (std::int32_t index : triangles) {
        // The sign is tested first because a negative index would turn into a huge unsigned
        // number. One bad index rejects the whole mesh before any buffer is touched.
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
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(glm::vec3)),
                 mesh.vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);

    glBindBuffer(GL_ARRAY_BUFFER, gpu.colors);
    // Only reserves the storage; the colours follow below, once they are padded to the vertex
    // count.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Color32)), nullptr,
                 GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(1);
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Color32), nullptr);

    // The vertex array remembers the index buffer bound while it is bound itself, so this has to
    // come before it is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(triangles.size() * sizeof(std::int32_t)), triangles.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);

    gpu.indexCount = static_cast<GLsizei>(triangles.size());
    gpu.vertexCount = vertexCount;
    entry.drawable = true;

    mesh.takeColorChanges();
    // Filling with white first covers a colour array shorter than the vertex list: with 10
    // vertices and 6 colours, the last 4 stay white.
    scratch_.assign(vertexCount, Color32{255, 255, 255, 255});
    std::copy_n(mesh.colors().begin(), std::min(vertexCount, mesh.colors().size()),
                scratch_.begin());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.colors);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexCount * sizeof(Color32)),
                    scratch_.data());
}

void MeshBuffers::uploadColors(Entry& entry, Mesh& mesh) {
    if (!mesh.hasColorChanges()) return;
    Mesh::ColorChanges changes = mesh.takeColorChanges();
    // The count the buffer was allocated for, which bounds every write below.
    const std::size_t vertexCount = entry.gpu.vertexCount;
    const auto& colors = mesh.colors();
    glBindBuffer(GL_ARRAY_BUFFER, entry.gpu.colors);
    if (changes.all) {
        // Vertices without a colour (a shorter array) draw white.
        scratch_.assign(vertexCount, Color32{255, 255, 255, 255});
        std::copy_n(colors.begin(), std::min(vertexCount, colors.size()), scratch_.begin());
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexCount * sizeof(Color32)),
                        scratch_.data());
        return;
    }
    std::vector<Span> spans = uploadSpans(std::move(changes.vertices), kMaxGap);
    if (spans.size() > kMaxSpans) {
        // The spans are in ascending order, so the first and last one enclose all the others.
        const Span whole{spans.front().first,
                         spans.back().first + spans.back().count - spans.front().first};
        spans.assign(1, whole);
    }
    const std::size_t available = std::min(vertexCount, colors.size());
    for (const Span& s : spans) {
        if (s.first >= available) break;
        // Cuts a span at the end of the colours: with 10 available, a span of 5 from vertex 8
        // sends 2. Spans starting beyond that end the loop, as later ones start higher still.
        const std::size_t count = std::min<std::size_t>(s.count, available - s.first);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(s.first * sizeof(Color32)),
                        static_cast<GLsizeiptr>(count * sizeof(Color32)), &colors[s.first]);
    }
}

}  // namespace engine
