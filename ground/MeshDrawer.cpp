/*
 * Keeps the ground's vertex colours in one record per registered mesh and mirrors changes to the
 * mesh itself. Registration must come first, since painting, clearing and resetting work on the
 * registered records. A paint finds the mesh's record, makes it the current one, lets the
 * channel's rule edit three colours there and copies those three to the mesh. Each paint also
 * notes its vertices and their blocks, so that clearing and later resets can pass over vertices
 * that cannot have changed.
 */
#include "ground/MeshDrawer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace drill {

namespace {

std::string meshLabel(const engine::Mesh& mesh, std::size_t index) {
    return "ground mesh " + std::to_string(index) + " '" + mesh.name() + "'";
}

// Checks the colour count and the triangle indices, but fills in nothing beyond the mesh pointer:
// colours and bookkeeping are sized in InitMeshesData once all meshes have passed.
std::shared_ptr<MeshDrawData> makeRecord(engine::Mesh& mesh, std::size_t index) {
    const std::size_t vertexCount = mesh.vertexCount();
    if (!mesh.colors().empty() && mesh.colors().size() != vertexCount)
        throw std::invalid_argument(
            meshLabel(mesh, index) + ": " + std::to_string(mesh.colors().size()) + " colours for " +
            std::to_string(vertexCount) + " vertices; expected one colour per vertex");
    for (std::size_t i = 0; i < mesh.triangles().size(); ++i) {
        const std::int32_t v = mesh.triangles()[i];
        if (v < 0 || static_cast<std::size_t>(v) >= vertexCount)
            throw std::invalid_argument(meshLabel(mesh, index) + ": triangle " +
                                        std::to_string(i / 3) + " names vertex " +
                                        std::to_string(v) + " of " + std::to_string(vertexCount));
    }

    auto record = std::make_shared<MeshDrawData>();
    record->Mesh = &mesh;
    return record;
}

}  // namespace

// Both statics live as long as the process, so the records keep their raw mesh pointers until a
// new registration or ResetState drops them.
std::vector<std::shared_ptr<MeshDrawData>> MeshDrawer::meshesData;
std::shared_ptr<MeshDrawData> MeshDrawer::currentMeshData;

void MeshDrawer::InitMeshesData(std::span<engine::Mesh* const> meshes) {
    // Every mesh is checked before any is touched, so a bad one leaves the old registration.
    std::vector<std::shared_ptr<MeshDrawData>> records;
    records.reserve(meshes.size());
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        if (!meshes[i])
            throw std::invalid_argument("ground mesh " + std::to_string(i) + " is missing");
        records.push_back(makeRecord(*meshes[i], i));
    }
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        engine::Mesh& mesh = *meshes[i];
        if (mesh.colors().empty())
            mesh.setColors(std::vector<engine::Color32>(mesh.vertexCount(), engine::Color32{}));
        // Copied after the mesh has been given colours, so the record holds one colour per vertex
        // even for a mesh that arrived with none.
        records[i]->Colors = mesh.colors();
        records[i]->listed_.assign(mesh.vertexCount(), 0);
        // One 64-bit word covers 64 blocks of 64 vertices, 4,096 in all, and the division rounds
        // up: 5,000 vertices give 9,095 / 4,096 = 2 words.
        records[i]->paintedBlocks_.assign(
            (mesh.vertexCount() + MeshDrawData::kBlock * 64 - 1) / (MeshDrawData::kBlock * 64), 0);
    }
    meshesData = std::move(records);
}

void MeshDrawer::DrawReset() {
    static_assert(sizeof(engine::Color32) == sizeof(std::uint32_t));
    std::uint32_t opaque = 0;  // the alpha byte set: a word of white's red, green and blue
    const engine::Color32 alpha{0, 0, 0, 255};
    std::memcpy(&opaque, &alpha, sizeof opaque);
    for (const auto& record : meshesData) {
        engine::Color32* colors = record->Colors.data();
        const std::size_t count = record->Colors.size();
        // With the alpha bits forced on, the word is all ones exactly when red, green and blue are
        // 255, whatever the alpha and the byte order. Such a vertex is skipped without a mesh
        // write; 255, 255, 255 with alpha 0 counts as white.
        const auto whiten = [&](std::size_t v) {
            std::uint32_t word = 0;
            std::memcpy(&word, &colors[v], sizeof word);
            if ((word | opaque) == ~0u) return;
            engine::Color32& c = colors[v];
            c.r = c.g = c.b = 255;
            record->Mesh->setColor(v, c);
        };
        if (record->resetWhole_) {
            // The registered colours may be anything: every vertex is looked at, the white
            // ones a word at a time (the colours are not reread after each call, which cannot
            // move them).
            for (std::size_t v = 0; v < count; ++v) whiten(v);
            record->resetWhole_ = false;
        } else {
            // Since the last reset only the painted blocks can have changed: the same vertices
            // in the same order as a pass over all of them.
            std::vector<std::uint64_t>& blocks = record->paintedBlocks_;
            // Each round takes the lowest set bit and then clears it, so blocks come in rising
            // order. Bit 2 of word 1 is block 66, which starts at vertex 4,224.
            for (std::size_t w = 0; w < blocks.size(); ++w)
                for (std::uint64_t bits = blocks[w]; bits; bits &= bits - 1) {
                    const std::size_t first =
                        (w * 64 + static_cast<std::size_t>(std::countr_zero(bits))) *
                        MeshDrawData::kBlock;
                    // The last block may be partial: with 100 vertices, block 1 ends at 100 and
                    // not at 128.
                    const std::size_t end = std::min(count, first + MeshDrawData::kBlock);
                    for (std::size_t v = first; v < end; ++v) whiten(v);
                }
        }
        // Cleared after the whitening has used the marks; the next paint starts a fresh set.
        std::fill(record->paintedBlocks_.begin(), record->paintedBlocks_.end(), 0);
        // Afterwards every vertex is red 255 and green 255, which clearing leaves as it is.
        record->forgetListedVertices();
    }
}

bool MeshDrawer::DrawTriangleById(engine::Mesh* mesh, int id, engine::Transform* /*hitTransform*/,
                                  ColorChannel channel) {
    const int meshId = GetMeshId(mesh);
    if (meshId == -1) return false;
    MeshDrawData& record = *meshesData[static_cast<std::size_t>(meshId)];
    const DrawMethod rule = triangleDrawMethod(channel);
    const std::span<const std::int32_t> triangles = record.Triangles();
    if (!rule || id < 0 || static_cast<std::size_t>(id) >= triangles.size() / 3) return false;

    const std::size_t first = static_cast<std::size_t>(id) * 3;
    const std::int32_t a = triangles[first];
    const std::int32_t b = triangles[first + 1];
    const std::int32_t c = triangles[first + 2];
    // Registration checked these, but the mesh may have been given new triangles since.
    const std::size_t vertexCount = std::min(record.Colors.size(), record.listed_.size());
    // All three are tested before anything is listed or painted, so a refused triangle leaves the
    // record and the current record as they were.
    for (std::int32_t v : {a, b, c})
        if (v < 0 || static_cast<std::size_t>(v) >= vertexCount) return false;

    // The rules take bare vertex indices and write through currentMeshData, so it must point at
    // this record before the rule runs.
    currentMeshData = meshesData[static_cast<std::size_t>(meshId)];
    // Listing is what makes a painted vertex reachable later: ClearNonDrilledPaths visits the
    // listed vertices, and a reset after the first visits the marked blocks.
    record.listVertex(a);
    record.listVertex(b);
    record.listVertex(c);

    const bool flag = rule(a, b, c);
    // Only these three can have changed; the mesh ignores a write of the colour it already has.
    for (std::int32_t v : {a, b, c})
        record.Mesh->setColor(static_cast<std::size_t>(v),
                              record.Colors[static_cast<std::size_t>(v)]);
    return flag;
}

// Compacts the list in place while walking it: the write position never passes the read position.
// If 4, 9 and 12 are listed and 9 is dug, 4 and 12 remain.
void MeshDrawer::ClearNonDrilledPaths() {
    for (const auto& record : meshesData) {
        std::vector<std::int32_t>& saved = record->savedPathTriangleIds_;
        std::size_t kept = 0;
        for (std::int32_t v : saved) {
            const auto vertex = static_cast<std::size_t>(v);
            if (vertex >= record->Colors.size()) {
                // The listed flag must drop together with the entry, or a later paint would take
                // the vertex for listed and clearing would miss it.
                if (vertex < record->listed_.size()) record->listed_[vertex] = 0;
                continue;
            }
            engine::Color32& c = record->Colors[vertex];
            if (c.g == 0) {
                // Dug: clearing can never change it again before the next reset.
                record->listed_[vertex] = 0;
                continue;
            }
            if (c.r != 255) {
                c.r = 255;
                record->Mesh->setColor(vertex, c);
            }
            // Stays listed with its flag set, so painting it again adds no second entry.
            saved[kept++] = v;
        }
        saved.resize(kept);
    }
}

// Red 0 also holds for dug ground, because digging lowers green and leaves red at 0; a true result
// therefore does not tell a fresh path from a tunnel.
bool MeshDrawer::IsPointColoredRed(engine::Physics& physics, glm::vec3 point,
                                   engine::LayerMask layer) {
    const auto hit = physics.raycast(point, glm::vec3(0.0f, 0.0f, 1.0f), 10.0f, layer);
    if (!hit) return false;
    // The record painted last, not the hit mesh's: the caller digs a single ground section.
    if (!currentMeshData || hit->triangleIndex < 0) return false;
    const std::size_t first = static_cast<std::size_t>(hit->triangleIndex) * 3;
    const std::span<const std::int32_t> triangles = currentMeshData->Triangles();
    if (first >= triangles.size()) return false;
    const auto vertex = static_cast<std::size_t>(triangles[first]);
    if (vertex >= currentMeshData->Colors.size()) return false;
    return currentMeshData->Colors[vertex].r == 0;
}

const std::vector<std::shared_ptr<MeshDrawData>>& MeshDrawer::MeshesData() {
    return meshesData;
}

const MeshDrawData* MeshDrawer::CurrentMeshData() {
    return currentMeshData.get();
}

// Both must go: the current record is a share of its own and would survive clearing the array.
void MeshDrawer::ResetState() {
    meshesData.clear();
    currentMeshData.reset();
}

// Compares pointers, so an equal copy of a mesh is not found. Null gives -1, since registration
// refuses null meshes.
int MeshDrawer::GetMeshId(const engine::Mesh* mesh) {
    for (std::size_t i = 0; i < meshesData.size(); ++i)
        if (meshesData[i]->Mesh == mesh) return static_cast<int>(i);
    return -1;
}

// Relies on DrawTriangleById for a current record and checked indices. False here does not mean
// that nothing was painted.
bool MeshDrawer::DrawToTriangleRedChannel(int id1, int id2, int id3) {
    for (int v : {id1, id2, id3}) currentMeshData->Colors[static_cast<std::size_t>(v)].r = 0;
    return false;
}

bool MeshDrawer::DrawToTriangleGreenChannel(int id1, int id2, int id3) {
    for (int v : {id1, id2, id3}) currentMeshData->Colors[static_cast<std::size_t>(v)].g = 0;
    return false;
}

bool MeshDrawer::DrawToTriangleBlueChannel(int id1, int id2, int id3) {
    for (int v : {id1, id2, id3}) currentMeshData->Colors[static_cast<std::size_t>(v)].b = 0;
    return false;
}

// Works per vertex, so a triangle may be dug in part. With reds 0, 255, 0 and greens 255, the
// first and third turn green 0 and the result is true; the same call again returns false, as
// nothing is newly dug.
bool MeshDrawer::DrawToTriangleGreenIfRedChannel(int id1, int id2, int id3) {
    bool changed = false;
    for (int v : {id1, id2, id3}) {
        engine::Color32& c = currentMeshData->Colors[static_cast<std::size_t>(v)];
        if (c.r == 0 && c.g != 0) {
            c.g = 0;
            changed = true;
        }
    }
    return changed;
}

// Digs whether or not a path was drawn, and returns false even when it opens new ground.
bool MeshDrawer::DrawToTriangleGreenAndRedChannel(int id1, int id2, int id3) {
    for (int v : {id1, id2, id3}) {
        engine::Color32& c = currentMeshData->Colors[static_cast<std::size_t>(v)];
        c.r = 0;
        c.g = 0;
    }
    return false;
}

// The entries must stand in the order of the ColorChannel values 0 to 4. A cast value such as 5
// gives null, which DrawTriangleById turns into false.
MeshDrawer::DrawMethod MeshDrawer::triangleDrawMethod(ColorChannel channel) {
    // Built once, on first use; indexed by the channel's value.
    static const std::array<DrawMethod, 5> triangleDrawMethodsDictionary = {
        &DrawToTriangleRedChannel,         &DrawToTriangleGreenChannel,
        &DrawToTriangleBlueChannel,        &DrawToTriangleGreenIfRedChannel,
        &DrawToTriangleGreenAndRedChannel,
    };
    const auto index = static_cast<std::int32_t>(channel);
    if (index < 0 || index >= static_cast<std::int32_t>(triangleDrawMethodsDictionary.size()))
        return nullptr;
    return triangleDrawMethodsDictionary[static_cast<std::size_t>(index)];
}

}  // namespace drill
