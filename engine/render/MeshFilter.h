#pragma once
// Holds the mesh of a scene object. The mesh is shared: copies of a template object refer to
// the same mesh, and a mesh collider can name the very same object.

#include <memory>

#include "engine/core/Component.h"
#include "engine/geometry/Mesh.h"

namespace engine {

class MeshFilter : public Cloneable<MeshFilter> {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)) {}

    Mesh* sharedMesh() const { return mesh_.get(); }
    const std::shared_ptr<Mesh>& sharedMeshPtr() const { return mesh_; }
    void setSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
