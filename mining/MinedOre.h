#pragma once
// A flying piece of mined ore: a copy of the flying ore template that takes the looks of the
// piece it came from and hops back to the drill. No behaviour of its own.

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace drill {

class MinedOre : public engine::Cloneable<MinedOre> {
public:
    // Set on the template by the scene builder; a copy points at its own object's parts.
    struct Parts {
        engine::MeshRenderer* meshRenderer = nullptr;
        engine::MeshFilter* meshFilter = nullptr;
    };
    Parts parts;

    engine::MeshRenderer* MeshRenderer() const { return parts.meshRenderer; }
    engine::MeshFilter* MeshFilter() const { return parts.meshFilter; }

    void remapReferences(const engine::CloneMap& map) override {
        parts.meshRenderer = map.mapAs(parts.meshRenderer);
        parts.meshFilter = map.mapAs(parts.meshFilter);
    }
};

}  // namespace drill
