#pragma once
// The ground painter: marks the three vertices of a ground triangle in the vertex colours of the
// registered ground meshes. Untouched ground is red, green and blue 255; red 0 is the drawn path;
// green 0 (with red 0) is the dug tunnel. A static service: one painter for the whole process.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/geometry/Mesh.h"
#include "engine/physics/Physics.h"
#include "ground/MeshDrawData.h"

namespace engine {
class Transform;
}

namespace drill {

class MeshDrawer {
public:
    enum class ColorChannel : std::int32_t {
        Red = 0,
        Green = 1,
        Blue = 2,
        GreenIfRed = 3,
        GreenAndRed = 4,
    };

    MeshDrawer() = delete;

    // Registers the ground meshes, replacing any earlier registration. A mesh without colours
    // is first given all-zero colours. Throws std::invalid_argument, naming the mesh, for a null
    // mesh, a colour count that differs from the vertex count, or a triangle naming a vertex the
    // mesh does not have; the earlier registration then stays.
    static void InitMeshesData(std::span<engine::Mesh* const> meshes);

    // Every registered mesh becomes untouched ground (red, green, blue 255; alpha kept).
    static void DrawReset();

    // Paints triangle `id` of `mesh` with the rule of `channel` and returns the rule's flag.
    // False, with nothing changed, if `mesh` is not registered (found by identity) or `id` is
    // not one of its triangles. `hitTransform` is the caller's hit object; it is not used.
    static bool DrawTriangleById(engine::Mesh* mesh, int id, engine::Transform* hitTransform,
                                 ColorChannel channel);

    // Removes the path marks that were never dug: red back to 255 wherever green is not 0.
    static void ClearNonDrilledPaths();

    // Whether the ground met along +z from `point`, within 10 units on `layer`, carries the path
    // mark. Tests the first vertex of the hit triangle in the record painted most recently
    // (the same record with a single ground section); false before any painting. The physics
    // service is passed in because the painter is process-wide and owns no engine.
    static bool IsPointColoredRed(engine::Physics& physics, glm::vec3 point,
                                  engine::LayerMask layer);

    // Registered records, in registration order.
    static const std::vector<std::shared_ptr<MeshDrawData>>& MeshesData();
    // The record painted most recently, or null before the first paint. It outlives a new
    // registration until the next paint, as IsPointColoredRed may still read it.
    static const MeshDrawData* CurrentMeshData();
    // Drops the registration and the current record, as at process start (for tests).
    static void ResetState();

private:
    using DrawMethod = bool (*)(int id1, int id2, int id3);

    static int GetMeshId(const engine::Mesh* mesh);

    // The rules; the arguments are vertex indices into currentMeshData's Colors.
    static bool DrawToTriangleRedChannel(int id1, int id2, int id3);
    static bool DrawToTriangleGreenChannel(int id1, int id2, int id3);
    static bool DrawToTriangleBlueChannel(int id1, int id2, int id3);
    static bool DrawToTriangleGreenIfRedChannel(int id1, int id2, int id3);
    static bool DrawToTriangleGreenAndRedChannel(int id1, int id2, int id3);

    // Null for a value outside the enumeration.
    static DrawMethod triangleDrawMethod(ColorChannel channel);

    // Shared (not owned by the array alone) so the current record survives a new registration.
    static std::vector<std::shared_ptr<MeshDrawData>> meshesData;
    static std::shared_ptr<MeshDrawData> currentMeshData;
};

}  // namespace drill
