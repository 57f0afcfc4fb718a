#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

struct Side {
    const PhysicsWorld::BodyEntry* body = nullptr;
    const GameObject* object = nullptr;
    bool trigger = false;
    bool valid = false;
};

Side sideOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyTag) {
        const auto* b = static_cast<const PhysicsWorld::BodyEntry*>(o->getUserPointer());
        return {b, &b->rb->gameObject(), false, true};
    }
    if (o->getUserIndex() == kColliderTag) {
        const auto* e = static_cast<const PhysicsWorld::ColliderEntry*>(o->getUserPointer());
        return {e->body, &e->collider->gameObject(), e->collider->isTrigger(), true};
    }
    return {};
}

// The one rule for which pairs are tested: a pair needs a rigid body on at least one side (as
// usual in engines: two colliders that no body moves are scenery to each other), never two parts
// of one body. Without it, every placed path-point trigger would pair with every neighbour and
// with the ground, and the pair bookkeeping grew to most of a frame.
bool wantsPair(const btCollisionObject* a, const btCollisionObject* b) {
    const Side sa = sideOf(a), sb = sideOf(b);
    if (!sa.valid || !sb.valid) return false;
    if (sa.body && sa.body == sb.body) return false;
    if (!sa.body && !sb.body) return false;
    return true;
}

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return wantsPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                         static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

// Bullet's own dispatcher skips pairs of two resting or two static objects; triggers must see
// those too. A sphere trigger against a flat grid ground is the world's own test, not Bullet's.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!wantsPair(a, b)) return false;
        if (a->getUserIndex() != kColliderTag || b->getUserIndex() != kColliderTag) return true;
        return !PhysicsWorld::sphereTriggerOnFlatGround(
            *static_cast<const PhysicsWorld::ColliderEntry*>(a->getUserPointer()),
            *static_cast<const PhysicsWorld::ColliderEntry*>(b->getUserPointer()));
    }
};

}  // namespace

// ---- the world --------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<Dispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      filter_(std::make_unique<PairFilter>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setForceUpdateAllAabbs(false);
    // The broadphase tidies a share of its static tree every step (1% by default, so a step
    // cost the length of the route); one leaf a step keeps that cost flat.
    broadphase_->m_fupdates = 0;
    world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& [id, e] : colliders_) {
        removeObject(*e);
        e->collider->id_ = 0;
    }
    removeRetired();
    for (auto& [id, b] : bodies_) {
        if (b->inWorld) world_->removeRigidBody(b->body.get());
        b->rb->id_ = 0;
    }
}

glm::vec3 PhysicsWorld::gravity() const {
    return toGlm(world_->getGravity());
}

void PhysicsWorld::setGravity(glm::vec3 g) {
    world_->setGravity(toBt(g));
}

void PhysicsWorld::addCollider(Collider& c) {
    markChanged();
    if (c.id_ != 0) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->id = ++nextId_;
    e->meshCollider = dynamic_cast<const MeshCollider*>(&c);
    e->owner = &c.gameObject();
    c.id_ = e->id;
    noteScene(c.scene());
    ColliderEntry& entry = *e;
    colliders_.emplace(e->id, std::move(e));
    ++owners_[&c.gameObject()];
    if (entry.meshCollider) {
        meshEntries_.push_back(&entry);
        groundsDirty_ = true;
    }
    queue(entry);
}

void PhysicsWorld::removeCollider(Collider& c) {
    markChanged();
    auto it = colliders_.find(c.id_);
    if (it == colliders_.end()) return;
    ColliderEntry& e = *it->second;
    detach(e);
    // One pass: each pair it was in ends (in the list's order) and leaves the list.
    std::erase_if(pairs_, [&](const PairState& p) {
        if (p.pair.a != &c && p.pair.b != &c) return false;
        queuePairEvents(p.pair, false, {});
        return true;
    });
    c.id_ = 0;
    recount(e);  // counted nowhere once gone
    unqueue(queuedColliders_, e);
    if (e.meshCollider) {
        std::erase(meshEntries_, &e);
        groundsDirty_ = true;
    }
    colliders_.erase(it);
    forgetOwner(c.gameObject());
    c.id_ = 0;
}

void PhysicsWorld::forgetCollider(const Collider& c) {
    markChanged();
    for (std::vector<Event>* list : {&pending_, &delivering_}) {
        for (Event& e : *list) {
            if (e.self == &c || e.other == &c) e.self = e.other = nullptr;
        }
    }
}

void PhysicsWorld::colliderChanged(const Collider& c) {
    markChanged();
    auto it = colliders_.find(c.id_);
    if (it == colliders_.end()) return;
    it->second->shapeDirty = true;
    it->second->attachDirty = true;  // a trigger flag decides compound membership
    queue(*it->second);
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    markChanged();
    if (rb.id_ != 0) return;
    auto b = std::make_unique<BodyEntry>();
    b->rb = &rb;
    b->id = ++nextId_;
    rb.id_ = b->id;
    b->compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b->compound.get());
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserIndex(kBodyTag);
    b->body->setUserPointer(b.get());
    // Sleeping would make forces on a resting body silently do nothing.
    b->body->forceActivationState(DISABLE_DEACTIVATION);
    b->body->setLinearVelocity(toBt(rb.pendingVelocity_));
    b->body->setAngularVelocity(toBt(rb.pendingAngular_));
    noteScene(rb.scene());
    BodyEntry& entry = *b;
    bodies_.emplace(b->id, std::move(b));
    ++owners_[&rb.gameObject()];
    ++bodyOwners_[&rb.gameObject()];
    queue(entry);
    // Colliders below it may move with it now.
    queueSubtree(rb.gameObject(), true);
}

void PhysicsWorld::forgetOwner(const GameObject& object) {
    auto it = owners_.find(&object);
    if (it != owners_.end() && --it->second == 0) owners_.erase(it);
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    markChanged();
    auto it = bodies_.find(rb.id_);
    if (it == bodies_.end()) return;
    BodyEntry& b = *it->second;
    if (b.inWorld) world_->removeRigidBody(b.body.get());
    if (!rb.isKinematic_) {
        rb.pendingVelocity_ = toGlm(b.body->getLinearVelocity());
        rb.pendingAngular_ = toGlm(b.body->getAngularVelocity());
    }
    const std::vector<ColliderEntry*> members = b.members;
    for (ColliderEntry* e : members) {
        // Standalone followers leave the world too: the pair filter reads their body.
        removeObject(*e);
        setBody(*e, nullptr);
        e->inCompound = false;
        e->childIndex = -1;
        e->change = PoseKey::Change::Moved;
        e->attachDirty = true;  // a body further up may take it
        if (e->meshCollider) e->shapeDirty = true;
        queue(*e);
    }
    unqueue(queuedBodies_, b);
    bodies_.erase(it);
    forgetOwner(rb.gameObject());
    if (auto owner = bodyOwners_.find(&rb.gameObject());
        owner != bodyOwners_.end() && --owner->second == 0)
        bodyOwners_.erase(owner);
    rb.id_ = 0;
}

void PhysicsWorld::bodyChanged(const Rigidbody& rb) {
    markChanged();
    auto it = bodies_.find(rb.id_);
    if (it == bodies_.end()) return;
    it->second->rebuild = true;
    queue(*it->second);
}

btRigidBody* PhysicsWorld::bulletBody(const Rigidbody& rb) const {
    auto it = bodies_.find(rb.id_);
    return it == bodies_.end() ? nullptr : it->second->body.get();
}

PhysicsWorld::BodyEntry* PhysicsWorld::nearestBody(const Collider& c) const {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent()) {
        for (Rigidbody* rb : o->getComponents<Rigidbody>()) {
            if (rb->id_ == 0) continue;
            auto it = bodies_.find(rb->id_);
            if (it != bodies_.end()) return it->second.get();
        }
    }
    return nullptr;
}

btTransform PhysicsWorld::bodyFrame(const BodyEntry& b) const {
    const Transform& t = b.rb->transform();
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

void PhysicsWorld::queue(ColliderEntry& e) {
    markChanged();
    if (e.queued) return;
    e.queued = true;
    e.queueSlot = queuedColliders_.size();
    queuedColliders_.push_back(&e);
}

template <class Entry>
void PhysicsWorld::unqueue(std::vector<Entry*>& queue, Entry& e) {
    if (!e.queued) return;
    // The sync sorts what is queued, so the order here does not matter.
    queue[e.queueSlot] = queue.back();
    queue[e.queueSlot]->queueSlot = e.queueSlot;
    queue.pop_back();
    e.queued = false;
}

void PhysicsWorld::queue(BodyEntry& b) {
    markChanged();
    if (b.queued) return;
    b.queued = true;
    b.queueSlot = queuedBodies_.size();
    queuedBodies_.push_back(&b);
}

void PhysicsWorld::step(float dt) {
    sync();
    if (dt > 0.0f) world_->stepSimulation(dt, 0);
    writeBack();
    markChanged();  // the simulation moved bodies Bullet-side
    gatherContacts();
    deliver();
}

void PhysicsWorld::sceneUnloaded() {
    // Colliders of destroyed objects have left already, and their queued callbacks with them;
    // what stays belongs to persistent objects. Pending callbacks are about the old scene.
    pending_.clear();
}

}  // namespace engine
