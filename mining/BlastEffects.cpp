/*
 * Builds and drives the flash, the scorched crater and three bursts of debris for one blast at a
 * time. build() makes the objects once, with both discs inactive; Play() then moves, scales and
 * restarts those same objects rather than making new ones, so a second blast takes over from the
 * first. The flash hides itself when its fade ends, while the crater stays until Clear().
 */
#include "mining/BlastEffects.h"

#include <algorithm>
#include <memory>

#include "engine/anim/ParticleEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "mining/looks/OreLooks.h"

namespace drill {

namespace {

// In front of the drill (z 0) for the flash; just in front of the ground (z 0.5) for the crater.
constexpr float kFlashZ = -0.6f;
constexpr float kCraterZ = 0.45f;

// The mesh radius and uRadius are both 1, so the local scale alone sets the disc's size and the
// look's radius stays matched to the mesh.
engine::MeshRenderer& disc(engine::Scene& scene, engine::GameObject& parent, const char* name,
                           const char* look, glm::vec4 color, int sortOrder) {
    engine::GameObject& o = scene.createObject(name, &parent);
    o.addComponent<engine::MeshFilter>(
        std::make_shared<engine::Mesh>(engine::Mesh::disc(name, 1.0f, 40)));
    engine::Material m;
    m.name = name;
    m.look = look;
    m.color = color;
    m.parameters = {{"uRadius", 1.0f}};
    m.sortOrder = sortOrder;
    auto& renderer = o.addComponent<engine::MeshRenderer>(std::move(m));
    o.setActive(false);
    return renderer;
}

engine::ParticleEffect& debris(engine::Scene& scene, engine::GameObject& parent, const char* name,
                               const engine::ParticleSettings& s) {
    engine::GameObject& o = scene.createObject(name, &parent);
    return o.addComponent<engine::ParticleEffect>(s);
}

}  // namespace

BlastEffects& BlastEffects::build(engine::Scene& scene, engine::GameObject& parent,
                                  glm::vec3 ground) {
    engine::GameObject& root = scene.createObject("BlastEffects", &parent);
    auto& blast = root.addComponent<BlastEffects>();
    blast.crater = &disc(scene, root, "Crater", kScorchLook, {0.07f, 0.04f, 0.03f, 0.85f}, 0);
    blast.flash = &disc(scene, root, "Flash", kGlowLook, {1.0f, 0.85f, 0.55f, 1.0f}, 10);

    // One settings record is reused and only partly rewritten between bursts, so the order
    // matters: rock keeps the earth's lifetime, gravity and end size, and embers keep the speed
    // variation.
    engine::ParticleSettings s;
    s.count = 48;
    s.lifetime = 1.2f;
    s.speed = 10.0f;
    s.speedVariation = 0.8f;
    s.gravity = 12.0f;
    s.startSize = 0.32f;
    s.endSize = 0.12f;
    s.startColor = glm::vec4(ground, 1.0f);
    s.endColor = glm::vec4(ground * 0.7f, 0.0f);
    blast.earth = &debris(scene, root, "Earth", s);
    s.count = 24;
    s.speed = 7.0f;
    s.startSize = 0.42f;
    s.startColor = glm::vec4(ground * 0.45f, 1.0f);
    s.endColor = glm::vec4(ground * 0.3f, 0.0f);
    blast.rock = &debris(scene, root, "Rock", s);
    s.count = 32;
    s.lifetime = 0.8f;
    s.speed = 12.0f;
    s.gravity = 2.0f;
    s.startSize = 0.16f;
    s.endSize = 0.0f;
    s.startColor = glm::vec4(1.0f, 0.75f, 0.3f, 1.0f);
    s.endColor = glm::vec4(0.9f, 0.25f, 0.05f, 0.0f);
    blast.embers = &debris(scene, root, "Embers", s);
    return blast;
}

void BlastEffects::Play(glm::vec3 position, float worldRadius) {
    // With worldRadius 0.2, r becomes 0.5, so the flash grows from scale 2.5 to 5.5 and the crater
    // gets 1.6.
    const float r = std::max(worldRadius, kMinRadius);
    auto& tweens = engine::Tweens::of(engine());
    if (engine::MeshRenderer* c = crater) {
        // The scorch reaches past the blasted disc, so the crater reads at any radius.
        c->transform().setPosition({position.x, position.y, kCraterZ});
        c->transform().setLocalScale(glm::vec3(r * 3.2f));
        c->gameObject().setActive(true);
    }
    if (engine::MeshRenderer* f = flash) {
        engine::Transform& t = f->transform();
        // The scale tween targets the transform and the fade targets the renderer, so both are
        // killed; a fade left from the previous blast would otherwise hide the new flash when it
        // completed.
        tweens.killTarget(&t);
        tweens.killTarget(static_cast<const engine::Component*>(f));
        t.setPosition({position.x, position.y, kFlashZ});
        t.setLocalScale(glm::vec3(r * 5.0f));
        f->material().color.a = 1.0f;
        f->gameObject().setActive(true);
        tweens.scale(t, glm::vec3(r * 11.0f), kFlashSeconds);
        // The callbacks hold a handle, not the raw pointer, and test it on each call, as the
        // renderer may be destroyed before the tween ends.
        engine::Handle<engine::MeshRenderer> handle = f;
        tweens
            .to([handle] { return handle ? handle->material().color.a : 0.0f; },
                [handle](float a) {
                    if (handle) handle->material().color.a = a;
                },
                0.0f, kFlashSeconds, static_cast<const engine::Component*>(f))
            .onComplete([handle] {
                if (handle) handle->gameObject().setActive(false);
            });
    }
    for (engine::ParticleEffect* p : {earth.get(), rock.get(), embers.get()}) {
        if (!p) continue;
        // At z -0.3 the debris starts between the flash and the drill.
        p->transform().setPosition({position.x, position.y, kFlashZ * 0.5f});
        p->play();
    }
}

void BlastEffects::Clear() {
    auto& tweens = engine::Tweens::of(engine());
    for (engine::MeshRenderer* m : {flash.get(), crater.get()}) {
        if (!m) continue;
        // Tweens are killed before the object is hidden, otherwise a running fade would go on
        // changing the flash. Play() gives the crater no tween; it shares the loop for the hiding.
        tweens.killTarget(&m->transform());
        tweens.killTarget(static_cast<const engine::Component*>(m));
        m->gameObject().setActive(false);
    }
    for (engine::ParticleEffect* p : {earth.get(), rock.get(), embers.get()})
        if (p) p->stop(true);
}

bool BlastEffects::Flashing() const {
    const engine::MeshRenderer* f = flash;
    return f && f->gameObject().activeSelf();
}

}  // namespace drill
