/*
 * Carries scene objects and their components from creation or copying, through awake, onEnable,
 * start and the frame callbacks, to destruction. A registered component on an active object wakes
 * at once, or in endBatch while a batch is open; startPending then starts it, and forEachActive
 * calls only started ones. Destruction has two stages: destroyTree runs the last callbacks and
 * marks things dead, then bury moves the objects to graveyard_, which releaseGraveyard frees
 * later. The callback order is derived from objects_ and rebuilt on demand behind dirty flags.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Engine.h"

namespace engine {

// Objects and components share one table keyed by address. A pointer that was not copied, null
// included, comes back as it is, so a reference to something outside the template points to the
// same thing in the copy.
GameObject* CloneMap::map(GameObject* original) const {
    auto it = objects_.find(original);
    return it == objects_.end() ? original : static_cast<GameObject*>(it->second);
}

Component* CloneMap::map(Component* original) const {
    auto it = objects_.find(original);
    return it == objects_.end() ? original : static_cast<Component*>(it->second);
}

Scene::Scene(Engine& engine) : engine_(&engine) {}

Scene::~Scene() {
    clear(false);
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *obj;
    ref.sequence_ = ++nextSequence_;
    ref.sceneSlot_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(&ref);
    }
    return ref;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o && !o->parent_ && o->alive_) out.push_back(o.get());
    return out;
}

// Splits at the first slash: "Canvas/Upgrades/BuyButton" looks for a root "Canvas" and passes it
// "Upgrades/BuyButton". Roots may share a name, so a miss under one goes on to the next.
GameObject* Scene::find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (GameObject* r : roots()) {
        if (r->name() != head) continue;
        if (slash == std::string::npos) return r;
        if (GameObject* hit = r->find(path.substr(slash + 1))) return hit;
    }
    return nullptr;
}

// movedSlot_ is the transform's index in moved_, or -1 when it is not listed. It keeps a transform
// from being listed twice and lets forgetMoved remove it without a search.
void Scene::noteMoved(Transform& t) {
    if (t.movedSlot_ >= 0) return;
    t.movedSlot_ = static_cast<int>(moved_.size());
    moved_.push_back(&t);
}

void Scene::forgetMoved(Transform& t) {
    if (t.movedSlot_ < 0) return;
    const auto slot = static_cast<std::size_t>(t.movedSlot_);
    // The last entry fills the gap: removing slot 1 of 4 moves entry 3 into slot 1. If t is itself
    // the last entry it is written over itself, so its own slot is reset only afterwards.
    moved_[slot] = moved_.back();
    moved_[slot]->movedSlot_ = static_cast<int>(slot);
    moved_.pop_back();
    t.movedSlot_ = -1;
}

std::vector<Transform*> Scene::takeMovedTransforms() {
    std::vector<Transform*> out;
    out.swap(moved_);
    // Without this reset the transforms would still count as listed, and their next move would be
    // lost.
    for (Transform* t : out) t->movedSlot_ = -1;
    // The next list starts as large as this one: a frame that moves hundreds of objects (a
    // blast's flying ore) grows it once, not step by step.
    moved_.reserve(out.size());
    return out;
}

// A dirty order needs no insertion, as ordered() will collect the component from its object.
// Otherwise it goes into all three callback lists, if they are current, whichever callbacks it
// uses; forEachActive drops it later where it has no work.
void Scene::registerComponent(Component& c) {
    c.sequence_ = ++nextSequence_;
    if (!orderDirty_) {
        // The newest component goes last among those of its execution order.
        auto insert = [&c](std::vector<Component*>& list) {
            // With orders 0, 0, 10 in the list, a new component of order 0 lands at index 2,
            // before the 10. Its sequence_ is the highest so far, so a full sort in ordered()
            // would place it the same.
            const auto at = std::upper_bound(
                list.begin(), list.end(), c.executionOrder(),
                [](int order, const Component* other) { return order < other->executionOrder(); });
            list.insert(at, &c);
        };
        insert(ordered_);
        if (!callbackListsDirty_)
            for (auto& list : callbackLists_) insert(list);
    }
    unstarted_.push_back(&c);
    wake(c);
}

// awake() once the object is active (held back inside a batch), then onEnable() if enabled.
void Scene::wake(Component& c) {
    if (!c.alive_ || !c.owner_->activeInHierarchy()) return;
    if (!c.awoken_) {
        if (batch_ > 0) {
            if (std::find(pendingAwake_.begin(), pendingAwake_.end(), &c) == pendingAwake_.end())
                pendingAwake_.push_back(&c);
            return;
        }
        // Set before the call, so an awake() that leads back here is not run twice.
        c.awoken_ = true;
        c.awake();
        if (!c.alive_) return;
    }
    if (c.enabled_ && !c.enabledNotified_ && c.owner_->activeInHierarchy()) {
        c.enabledNotified_ = true;
        c.onEnable();
    }
}

void Scene::endBatch() {
    // Batches nest: only the end of the outermost one wakes anything, and an end without a begin
    // does nothing.
    if (batch_ == 0 || --batch_ > 0) return;
    std::vector<Component*> pending;
    pending.swap(pendingAwake_);
    // A scene wakes in callback order: a component of a higher execution order finds those of
    // the default order already awake and enabled.
    std::stable_sort(pending.begin(), pending.end(), [](const Component* a, const Component* b) {
        return a->executionOrder() < b->executionOrder();
    });
    for (Component* c : pending) {
        try {
            wake(*c);
        } catch (...) {
            engine_->reportException(c, "awake", std::current_exception());
        }
    }
}

void Scene::refreshActivation(GameObject& root) {
    // The root alone first: most objects switched on or off (pooled copies, pieces of ore) have
    // no children, and need no list.
    refreshComponents(root);
    if (root.children_.empty()) return;
    std::vector<GameObject*> stack(root.children_.begin(), root.children_.end());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        refreshComponents(*o);
        for (GameObject* child : o->children_) stack.push_back(child);
    }
}

void Scene::refreshComponents(GameObject& o) {
    const bool active = o.activeInHierarchy();
    // Index loop: callbacks may add components to this object.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (!c.alive_) continue;
        if (active) {
            wake(c);
        } else if (c.enabledNotified_) {
            c.enabledNotified_ = false;
            engine_->routines().stopAll(&c);
            c.onDisable();
        }
        // The object is active but the component itself was switched off: wake() gives it no
        // onEnable(), and the earlier one is answered here.
        if (active && !c.enabled_ && c.enabledNotified_) {
            c.enabledNotified_ = false;
            c.onDisable();
        }
    }
}

// Rebuilds the list only when it is dirty, from living components, by execution order and then by
// sequence_. The callback lists are filtered from this one, so a rebuild makes them dirty too.
const std::vector<Component*>& Scene::ordered() {
    if (orderDirty_) {
        ordered_.clear();
        for (const auto& o : objects_)
            if (o)
                for (const auto& c : o->components_)
                    if (c->alive_) ordered_.push_back(c.get());
        std::stable_sort(ordered_.begin(), ordered_.end(), [](Component* a, Component* b) {
            const int ea = a->executionOrder(), eb = b->executionOrder();
            if (ea != eb) return ea < eb;
            return a->sequence_ < b->sequence_;
        });
        orderDirty_ = false;
        callbackListsDirty_ = true;
    }
    return ordered_;
}

namespace {
constexpr std::uint8_t kCallbackBits[3] = {1, 2, 4};  // Component's k*UpdateBit, by list
// Destroyed objects freed at the end of a frame: at least these many (a dig destroys a few a
// frame), and a quarter of those waiting.
constexpr std::size_t kFreedEachFrame = 32;
}  // namespace

std::vector<Component*>& Scene::callbackList(int index) {
    // Must come before the flag is read, since a rebuild in ordered() marks the callback lists
    // dirty.
    const std::vector<Component*>& all = ordered();
    if (callbackListsDirty_) {
        for (int i = 0; i < 3; ++i) {
            callbackLists_[i].clear();
            for (Component* c : all)
                if (!(c->unusedCallbacks_ & kCallbackBits[i])) callbackLists_[i].push_back(c);
        }
        callbackListsDirty_ = false;
    }
    return callbackLists_[index];
}

void Scene::startPending(
    const std::function<void(Component&, const char*, std::exception_ptr)>& err) {
    // Components created by a start() also start in this pass, all in callback order.
    for (;;) {
        // Inactive components stay in unstarted_ and are looked at again on each call, so one
        // switched on later starts then.
        std::erase_if(unstarted_, [](const Component* c) { return c->started_ || !c->alive_; });
        std::vector<Component*> todo;
        for (Component* c : unstarted_)
            if (c->awoken_ && c->isActiveAndEnabled()) todo.push_back(c);
        if (todo.empty()) return;
        std::sort(todo.begin(), todo.end(), [](const Component* a, const Component* b) {
            const int ea = a->executionOrder(), eb = b->executionOrder();
            if (ea != eb) return ea < eb;
            return a->sequence_ < b->sequence_;
        });
        for (Component* c : todo) {
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            // Set before start(), so one that throws is reported once and not tried again;
            // otherwise this loop might never run out of work.
            c->started_ = true;
            try {
                c->start();
            } catch (...) {
                err(*c, "start", std::current_exception());
            }
        }
    }
}

void Scene::forEachActive(
    void (Component::*callback)(),
    const std::function<void(Component&, const char*, std::exception_ptr)>& err) {
    const int index = callback == &Component::fixedUpdate  ? 0
                      : callback == &Component::update     ? 1
                      : callback == &Component::lateUpdate ? 2
                                                           : -1;
    const char* name = index == 0   ? "fixedUpdate"
                       : index == 1 ? "update"
                       : index == 2 ? "lateUpdate"
                                    : "callback";
    // A copy, as a callback may add components and so insert into the list being walked. Those
    // wait for the next pass.
    const std::vector<Component*> snapshot = index >= 0 ? callbackList(index) : ordered();
    bool dropped = false;
    for (Component* c : snapshot) {
        // Destroyed components stay allocated until flushDestroyed, so the check is safe.
        if (!c->started_ || !c->isActiveAndEnabled()) continue;
        try {
            (c->*callback)();
        } catch (...) {
            err(*c, name, std::current_exception());
        }
        // A rebuilt list leaves out components whose bit is set, so a bit found here was set
        // since, or belongs to one that registerComponent inserted unchecked. A list that is dirty
        // by now needs no removal, as its rebuild filters it.
        if (index >= 0 && (c->unusedCallbacks_ & kCallbackBits[index])) dropped = true;
    }
    if (dropped && !callbackListsDirty_)
        std::erase_if(callbackLists_[index], [index](const Component* c) {
            return (c->unusedCallbacks_ & kCallbackBits[index]) != 0;
        });
}

void Scene::destroy(GameObject& object) {
    // A second request is dropped at the end of the frame, when the object is dead already.
    if (object.alive_) pendingDestroy_.push_back(&object);
}

void Scene::destroyTree(GameObject& object) {
    if (!object.alive_) return;
    // Children first, as they depend on their parent.
    const std::vector<GameObject*> children = object.children_;
    for (GameObject* c : children) destroyTree(*c);
    const bool wasActive = object.activeInHierarchy();
    engine_->notifyObjectDestroyed(object);
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (!c.alive_) continue;
        engine_->routines().stopAll(&c);
        try {
            if (wasActive && c.enabledNotified_) {
                c.enabledNotified_ = false;
                c.onDisable();
            }
            // A component that never awoke gets no onDestroy(), so a copy abandoned inside
            // instantiate goes without it.
            if (c.awoken_) c.onDestroy();
        } catch (...) {
            engine_->reportException(&c, "onDestroy", std::current_exception());
        }
        c.subscriptions_.clear();
        c.alive_ = false;
    }
    object.alive_ = false;
    // After the callbacks, which may still move the transform, and after alive_ is false, from
    // when on Transform::noteMoved() refuses it. Otherwise moved_ could keep a pointer to freed
    // memory.
    forgetMoved(object.transform_);
}

void Scene::destroyImmediate(GameObject& object) {
    if (!object.alive_) return;
    destroyTree(object);
    if (object.parent_) std::erase(object.parent_->children_, &object);
    object.parent_ = nullptr;
    orderDirty_ = true;
    bury(object);
}

// Memory is kept until the end of the frame: callers up the stack may still hold pointers.
void Scene::bury(GameObject& object) {
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (GameObject* c : o->children_) stack.push_back(c);
        std::unique_ptr<GameObject>& slot = objects_[o->sceneSlot_];
        if (slot.get() != o) continue;
        graveyard_.push_back(std::move(slot));
        ++holes_;
    }
}

void Scene::compact() {
    std::erase(objects_, nullptr);
    // Erasing shifts the survivors down in creation order, so each needs its new index: [A, null,
    // C] becomes [A, C], and C goes from slot 2 to 1.
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneSlot_ = i;
    holes_ = 0;
}

void Scene::flushDestroyed() {
    std::vector<GameObject*> pending;
    // Taken out first: objects that a callback asks to destroy during this pass wait for the next
    // one.
    pending.swap(pendingDestroy_);
    // Like destroyImmediate on each, but every parent drops its destroyed children in one pass.
    std::vector<GameObject*> parents;
    for (GameObject* o : pending) {
        if (!o->alive_) continue;
        destroyTree(*o);
        if (o->parent_) parents.push_back(o->parent_);
        orderDirty_ = true;
    }
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (GameObject* p : parents)
        std::erase_if(p->children_, [](const GameObject* c) { return !c->alive_; });
    for (GameObject* o : pending) {
        // An object requested twice, or a child buried along with its parent, has already left its
        // slot.
        if (o->alive_ || objects_[o->sceneSlot_].get() != o) continue;
        o->parent_ = nullptr;
        bury(*o);
    }
    releaseGraveyard(false);
}

void Scene::releaseGraveyard(bool all) {
    // Must come before the free, or unstarted_ would hold pointers to freed components that
    // startPending reads through.
    std::erase_if(unstarted_, [](const Component* c) { return !c->alive_; });
    std::size_t freed = graveyard_.size();
    // With 400 waiting this frees 100, a quarter; with 60 it frees 32, and with 20 all of them.
    if (!all) freed = std::min(freed, std::max(kFreedEachFrame, freed / 4));
    graveyard_.erase(graveyard_.begin(), graveyard_.begin() + static_cast<std::ptrdiff_t>(freed));
    if (holes_ > 0 && 2 * holes_ >= objects_.size()) compact();
}

void Scene::clear(bool keepPersistent) {
    pendingDestroy_.clear();
    for (GameObject* r : roots())
        if (!keepPersistent || !r->persistent_) destroyImmediate(*r);
    releaseGraveyard(true);
    pendingAwake_.clear();
}

void Scene::notifyQuit() {
    for (Component* c : ordered()) {
        try {
            c->onApplicationQuit();
        } catch (...) {
            engine_->reportException(c, "onApplicationQuit", std::current_exception());
        }
    }
}

GameObject& Scene::cloneTree(const GameObject& original, GameObject* parent, CloneMap& map,
                             std::vector<std::pair<const Component*, Component*>>& pairs,
                             GameObject** created) {
    GameObject& copy = createObject(original.name_, parent);
    // Handed out as soon as the root copy exists, so instantiate can destroy a half-built tree
    // when a later step throws. Recursive calls pass null, as only the root is wanted.
    if (created && !*created) *created = &copy;
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.activeSelf_ = original.activeSelf_;
    copy.transform_.setLocalPosition(original.transform_.localPosition());
    copy.transform_.setLocalRotation(original.transform_.localRotation());
    copy.transform_.setLocalScale(original.transform_.localScale());
    map.objects_[&original] = &copy;
    for (const auto& c : original.components_) {
        if (!c->alive_) continue;
        std::unique_ptr<Component> cc = c->clone();
        if (!cc)
            throw std::logic_error("cannot copy " + original.name_ + ": component " +
                                   c->typeName() + " is not copyable");
        map.objects_[c.get()] = cc.get();
        pairs.emplace_back(c.get(), cc.get());
        cc->owner_ = &copy;
        copy.components_.push_back(std::move(cc));
    }
    for (const GameObject* child : original.children_)
        if (child->alive_) cloneTree(*child, &copy, map, pairs, nullptr);
    return copy;
}

GameObject& Scene::instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                               GameObject* parent) {
    return instantiate(original, parent, Pose{position, rotation});
}

GameObject& Scene::instantiate(const GameObject& original, GameObject* parent) {
    return instantiate(original, parent, std::nullopt);
}

GameObject& Scene::instantiate(const GameObject& original, GameObject* parent,
                               std::optional<Pose> pose) {
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    beginBatch();
    GameObject* root = nullptr;
    try {
        // Copy under no parent first, so nothing wakes half-built; the pose is set before the
        // copy's components wake, so their awake/onEnable see where it stands.
        cloneTree(original, nullptr, map, pairs, &root);
        // Only once the whole tree is copied, since a component may refer to one that comes later
        // in it.
        for (auto& [from, to] : pairs) to->remapReferences(map);
        // The parent comes first: the pose is in world space and is turned into local values
        // through it.
        if (parent) root->setParent(parent, false);
        if (pose) root->transform().setPositionAndRotation(pose->position, pose->rotation);
        for (auto& [from, to] : pairs) registerComponent(*to);
    } catch (...) {
        // Done while the batch is still open: components already registered are dead when endBatch
        // meets them, and wake() skips them.
        if (root) destroyImmediate(*root);
        endBatch();
        throw;
    }
    // Wakes the copy, unless an outer batch is still open; then it is returned before its awake()
    // has run.
    endBatch();
    return *root;
}

}  // namespace engine
