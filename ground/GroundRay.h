#pragma once
// The test shared by everything that paints the ground from a ray hit: the hit counts only on a
// mesh collider that has a mesh and carries the diggable-ground tag.

#include <string>

#include "engine/physics/Physics.h"

namespace drill {

inline engine::Mesh* diggableGroundMesh(const engine::RaycastHit& hit, const std::string& tag) {
    auto* meshCollider = dynamic_cast<engine::MeshCollider*>(hit.collider);
    if (!meshCollider || !meshCollider->sharedMesh()) return nullptr;
    if (!meshCollider->gameObject().compareTag(tag)) return nullptr;
    return meshCollider->sharedMesh();
}

}  // namespace drill
