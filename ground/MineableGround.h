#pragma once
// One section of diggable ground. Its mesh collider shares the very mesh object of its filter:
// the painter finds the section's record from the collider's mesh by identity.

#include "engine/core/Component.h"
#include "engine/render/MeshFilter.h"

namespace drill {

class MineableGround : public engine::Component {
public:
    engine::MeshFilter* meshFilter = nullptr;  // set by the scene builder

    engine::Mesh* Mesh() const { return meshFilter ? meshFilter->sharedMesh() : nullptr; }
};

}  // namespace drill
