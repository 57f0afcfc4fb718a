#pragma once
// One ore piece in the ground, made as a copy of an ore template. The piece's trigger collider
// sits on the same object; when the drill's own collider enters or leaves it, the piece raises
// OnDrillEnter / OnDrillExit with itself. Mining lowers Health and collects the piece; the
// restart destroys it.

#include <string>

#include "data/records/MineableType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Collider;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

namespace drill {

class Mineable : public engine::Cloneable<Mineable> {
public:
    // Designer values of the template, set by the scene builder; the game only reads them.
    struct Parts {
        MineableType type = MineableType::Coal;
        std::string icon;  // sprite name shown on the tally screen
        engine::MeshRenderer* meshRenderer = nullptr;
        engine::MeshFilter* meshFilter = nullptr;
    };
    Parts parts;

    Mineable() = default;
    // A copy keeps the template's values and points at its own object's renderer and mesh
    // holder; it has no listeners.
    Mineable(const Mineable& other);

    const std::string& Icon() const { return parts.icon; }
    MineableType Type() const { return parts.type; }
    engine::MeshRenderer* MeshRenderer() const { return parts.meshRenderer; }
    engine::MeshFilter* MeshFilter() const { return parts.meshFilter; }

    float Health = 0;  // remaining hit points; 0 once collected
    float Reward = 0;  // money per collected piece of this kind

    engine::Event<Mineable*> OnDrillEnter;
    engine::Event<Mineable*> OnDrillExit;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace drill
