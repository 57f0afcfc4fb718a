// Contacts: read from Bullet's manifolds after each step, compared with the pairs touching after
// the previous one, and delivered as enter and exit callbacks once the step is over.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include <LinearMath/btAabbUtil2.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/geometry/Mesh.h"

namespace engine {

namespace {

const char* callbackName(int kind) {
    switch (kind) {
        case 0:
            return "onTriggerEnter";
        case 1:
            return "onTriggerExit";
        case 2:
            return "onCollisionEnter";
        default:
            return "onCollisionExit";
    }
}

}  // namespace

PhysicsWorld::ColliderEntry* PhysicsWorld::colliderAt(const btCollisionObject* o,
                                                      int childIndex) const {
    if (o->getUserIndex() == kColliderTag) return static_cast<ColliderEntry*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyTag) return nullptr;
    const auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
    if (b->children.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size()))
        return b->children[static_cast<std::size_t>(childIndex)];
    return b->children.front();
}

void PhysicsWorld::queuePairEvents(const Pair& p, bool enter,
                                   const std::vector<ContactPoint>& contacts) {
    const Event::Kind kind = p.trigger ? (enter ? Event::TriggerEnter : Event::TriggerExit)
                                       : (enter ? Event::CollisionEnter : Event::CollisionExit);
    std::vector<ContactPoint> flipped;
    if (!p.trigger) {
        flipped = contacts;
        for (ContactPoint& cp : flipped) cp.normal = -cp.normal;
    }
    pending_.push_back({kind, p.a, p.b, p.trigger ? std::vector<ContactPoint>{} : contacts});
    pending_.push_back({kind, p.b, p.a, std::move(flipped)});
}

void PhysicsWorld::gatherContacts() {
    // Every point as it comes, then sorted by pair (and arrival): the buffers are kept from
    // step to step, so a step allocates nothing for the pairs that go on touching.
    touches_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderEntry* ea = colliderAt(m->getBody0(), pt.m_index0);
            ColliderEntry* eb = colliderAt(m->getBody1(), pt.m_index1);
            if (!ea || !eb || ea == eb) continue;
            const bool swap = ea->id > eb->id;
            if (swap) std::swap(ea, eb);
            // Bullet's normal points from body 1 to body 0; ours from the other side to self.
            const glm::vec3 n = toGlm(pt.m_normalWorldOnB);
            touches_.push_back(
                {{ea->id, eb->id},
                 touches_.size(),
                 ea,
                 eb,
                 pt.getDistance() <= 0.0f,
                 true,
                 {(toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB())) * 0.5f,
                  swap ? -n : n}});
        }
    }
    gatherGroundSphereTouches();
    std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    const auto touching = [](const std::vector<PairState>& list, const PairKey& key) {
        auto it = std::lower_bound(list.begin(), list.end(), key,
                                   [](const PairState& p, const PairKey& k) { return p.key < k; });
        return it != list.end() && it->key == key ? &*it : nullptr;
    };
    const auto pairOf = [](const Touch& t) {
        return Pair{t.a->collider, t.b->collider,
                    t.a->collider->isTrigger() || t.b->collider->isTrigger()};
    };
    // A pair starts touching at zero distance and stays touching while Bullet keeps any point
    // for it (up to its breaking threshold), so resting contacts do not flicker.
    nextPairs_.clear();
    for (std::size_t i = 0; i < touches_.size();) {
        std::size_t end = i;
        bool deep = false;
        for (; end < touches_.size() && touches_[end].key == touches_[i].key; ++end)
            deep = deep || touches_[end].deep;
        if (const PairState* was = touching(pairs_, touches_[i].key))
            nextPairs_.push_back(*was);
        else if (deep)
            nextPairs_.push_back({touches_[i].key, pairOf(touches_[i])});
        i = end;
    }
    for (const PairState& p : pairs_)
        if (!touching(nextPairs_, p.key)) queuePairEvents(p.pair, false, {});
    for (std::size_t i = 0; i < touches_.size();) {
        const PairKey key = touches_[i].key;
        const bool fresh = !touching(pairs_, key);
        bool deep = false;
        contacts_.clear();
        for (; i < touches_.size() && touches_[i].key == key; ++i) {
            deep = deep || touches_[i].deep;
            if (fresh && touches_[i].hasPoint) contacts_.push_back(touches_[i].point);
        }
        if (fresh && deep) queuePairEvents(pairOf(touches_[i - 1]), true, contacts_);
    }
    pairs_.swap(nextPairs_);
}

bool PhysicsWorld::sphereTriggerOnFlatGround(const ColliderEntry& a, const ColliderEntry& b) {
    const auto sphereTrigger = [](const ColliderEntry& e) {
        return e.collider->isTrigger() && !e.inCompound && e.shape &&
               e.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    };
    return (a.flatGridGround() && sphereTrigger(b)) || (b.flatGridGround() && sphereTrigger(a));
}

void PhysicsWorld::gatherGroundSphereTouches() {
    if (bodies_.empty()) return;
    for (ColliderEntry* g : grounds()) {
        if (!g->flatGridGround() || !g->object || !g->objectInWorld) continue;
        const btBroadphaseProxy* groundProxy = g->object->getBroadphaseHandle();
        const auto& layout = *g->mesh->gridLayout();
        // The rectangle in the ground's frame, scaled as the collider is.
        const glm::vec3 s = g->builtScale;
        const glm::vec3 c0 = glm::vec3(layout.origin, g->mesh->boundsMin().z) * s;
        const glm::vec3 c1 = glm::vec3(layout.origin + layout.size, g->mesh->boundsMin().z) * s;
        const glm::vec3 lo = glm::min(c0, c1), hi = glm::max(c0, c1);
        for (auto& [id, b] : bodies_) {
            for (ColliderEntry* m : b->members) {
                if (!m->object || !m->objectInWorld || !sphereTriggerOnFlatGround(*m, *g)) continue;
                // Bullet would only have looked at a pair the broadphase keeps.
                const btBroadphaseProxy* proxy = m->object->getBroadphaseHandle();
                if (!proxy || !groundProxy ||
                    !TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax,
                                          groundProxy->m_aabbMin, groundProxy->m_aabbMax))
                    continue;
                const glm::vec3 centre =
                    toGlm(g->toLocal * m->object->getWorldTransform().getOrigin());
                const float distance = glm::length(centre - glm::clamp(centre, lo, hi));
                const float radius = static_cast<const btSphereShape*>(m->shape)->getRadius();
                // As the sphere's points against the triangles would be kept: up to the
                // breaking threshold of the manifold Bullet would have made for the pair.
                const float threshold =
                    std::min(m->shape->getContactBreakingThreshold(gContactBreakingThreshold),
                             g->shape->getContactBreakingThreshold(gContactBreakingThreshold));
                if (distance - radius > threshold) continue;
                ColliderEntry* ea = m;
                ColliderEntry* eb = g;
                if (ea->id > eb->id) std::swap(ea, eb);
                touches_.push_back(
                    {{ea->id, eb->id}, touches_.size(), ea, eb, distance <= radius, false, {}});
            }
        }
    }
}

void PhysicsWorld::deliverTo(GameObject& target, std::size_t index) {
    Engine& engine = delivering_[index].self->engine();
    const Event::Kind kind = delivering_[index].kind;
    Collision collision;
    if (kind == Event::CollisionEnter || kind == Event::CollisionExit) {
        const Event& e = delivering_[index];
        collision.collider = e.other;
        collision.gameObject = &e.other->gameObject();
        collision.transform = &e.other->transform();
        collision.rigidbody = bodyAbove(*e.other);
        collision.contacts = e.contacts;
    }
    for (std::size_t k = 0;; ++k) {
        // A callback may have destroyed either side (and with it, perhaps, this object).
        const Event& e = delivering_[index];
        if (!e.self || !e.other) return;
        if (k >= target.components().size()) return;
        Component* c = target.components()[k].get();
        if (!c->alive()) continue;
        try {
            switch (kind) {
                case Event::TriggerEnter:
                    c->onTriggerEnter(*e.other);
                    break;
                case Event::TriggerExit:
                    c->onTriggerExit(*e.other);
                    break;
                case Event::CollisionEnter:
                    c->onCollisionEnter(collision);
                    break;
                case Event::CollisionExit:
                    c->onCollisionExit(collision);
                    break;
            }
        } catch (...) {
            engine.reportException(c, callbackName(kind), std::current_exception());
        }
    }
}

Rigidbody* PhysicsWorld::bodyAbove(const Collider& c) const {
    // As Collider::attachedRigidbody, asking only the objects whose body is in the world (an
    // active and enabled body is): most colliders that report (pieces of ore) have none above.
    for (const GameObject* o = &c.gameObject(); o; o = o->parent()) {
        if (!bodyOwners_.contains(o)) continue;
        for (Rigidbody* rb : o->getComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    }
    return nullptr;
}

void PhysicsWorld::deliver() {
    delivering_.swap(pending_);
    for (std::size_t i = 0; i < delivering_.size(); ++i) {
        if (!delivering_[i].self || !delivering_[i].other) continue;
        GameObject& own = delivering_[i].self->gameObject();
        deliverTo(own, i);
        if (!delivering_[i].self || !delivering_[i].other) continue;
        Rigidbody* rb = bodyAbove(*delivering_[i].self);
        if (rb && &rb->gameObject() != &own) deliverTo(rb->gameObject(), i);
    }
    delivering_.clear();
}
}  // namespace engine
