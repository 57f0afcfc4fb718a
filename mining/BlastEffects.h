#pragma once
// What the drill's explosion looks like beyond the ground it blasts open: a flash of light that
// swells and fades, debris thrown out in the ground's colours, and a scorched crater around the
// blast that stays until the level restarts. Only looks: what is mined stays the explosion
// system's business.
//
//   BlastEffects& blast = BlastEffects::build(scene, templatesParent, groundColour);
//   blast.Play(position, worldRadius);   // at the blast
//   blast.Clear();                       // at the restart

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class MeshRenderer;
class ParticleEffect;
class Scene;
}  // namespace engine

namespace drill {

class BlastEffects : public engine::Component {
public:
    // Set by build().
    engine::Handle<engine::MeshRenderer> flash;
    engine::Handle<engine::MeshRenderer> crater;
    engine::Handle<engine::ParticleEffect> earth;  // the ground's own colour
    engine::Handle<engine::ParticleEffect> rock;   // darker chunks
    engine::Handle<engine::ParticleEffect> embers;

    static constexpr float kFlashSeconds = 0.45f;
    // The smallest blast still reads as one: a drill with no radius upgrade still flashes.
    static constexpr float kMinRadius = 0.5f;

    // The effects' objects under `parent` (inactive until a blast), the debris in `ground`.
    static BlastEffects& build(engine::Scene& scene, engine::GameObject& parent, glm::vec3 ground);

    void Play(glm::vec3 position, float worldRadius);
    void Clear();
    bool Flashing() const;
};

}  // namespace drill
