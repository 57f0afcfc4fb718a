// Contacts: read from Bullet's manifolds after each step, compared with the pairs touching after
// the previous one, and delivered as enter and exit callbacks once the step is over.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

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
    struct Touch {
        Pair pair{};
        bool deep = false;  // a point at or below zero distance: a new touch
        std::vector<ContactPoint> contacts;
    };
    std::map<PairKey, Touch> now;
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
            Touch& t = now[{ea->id, eb->id}];
            if (!t.pair.a)
                t.pair = {ea->collider, eb->collider,
                          ea->collider->isTrigger() || eb->collider->isTrigger()};
            if (pt.getDistance() <= 0.0f) t.deep = true;
            // Bullet's normal points from body 1 to body 0; ours from the other side to self.
            const glm::vec3 n = toGlm(pt.m_normalWorldOnB);
            t.contacts.push_back(
                {(toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB())) * 0.5f,
                 swap ? -n : n});
        }
    }
    // A pair starts touching at zero distance and stays touching while Bullet keeps any point
    // for it (up to its breaking threshold), so resting contacts do not flicker.
    std::map<PairKey, Pair> next;
    for (auto& [key, t] : now) {
        auto was = pairs_.find(key);
        if (was != pairs_.end())
            next.emplace(key, was->second);
        else if (t.deep)
            next.emplace(key, t.pair);
    }
    for (auto& [key, p] : pairs_)
        if (!next.count(key)) queuePairEvents(p, false, {});
    for (auto& [key, t] : now)
        if (t.deep && !pairs_.count(key)) queuePairEvents(t.pair, true, t.contacts);
    pairs_ = std::move(next);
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
        collision.rigidbody = e.other->attachedRigidbody();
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

void PhysicsWorld::deliver() {
    delivering_.swap(pending_);
    for (std::size_t i = 0; i < delivering_.size(); ++i) {
        if (!delivering_[i].self || !delivering_[i].other) continue;
        GameObject& own = delivering_[i].self->gameObject();
        deliverTo(own, i);
        if (!delivering_[i].self || !delivering_[i].other) continue;
        Rigidbody* rb = delivering_[i].self->attachedRigidbody();
        if (rb && &rb->gameObject() != &own) deliverTo(rb->gameObject(), i);
    }
    delivering_.clear();
}
}  // namespace engine
