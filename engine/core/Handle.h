#pragma once
// A reference to a scene object or component that is kept across frames. Once its object is
// destroyed it reads as null, never as freed memory: the handle shares a small lifeline with
// the object, which the object cuts when it is destroyed.
//
// It stands where a bare pointer stood: it converts to and from T*, compares with pointers and
// with nullptr, and offers ->, * and get(). A destroyed object still waiting for the end of the
// frame to be freed already reads as null.
//
// Handles point at components (and every class derived from one), scene objects and
// transforms (which live and die with their object).

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

class Component;
class GameObject;
class Transform;

namespace detail {
// Shared by an object and the handles to it. alive points at the object's own flag while the
// object exists, and is cleared when its memory goes.
struct Lifeline {
    const bool* alive = nullptr;
};
}  // namespace detail

// The lifeline of an object; declared for the classes handles can point at.
const std::shared_ptr<detail::Lifeline>& lifelineOf(const Component& component);
const std::shared_ptr<detail::Lifeline>& lifelineOf(const GameObject& object);
const std::shared_ptr<detail::Lifeline>& lifelineOf(const Transform& transform);

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : object_(object) {
        if (object) life_ = lifelineOf(*object);
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : object_(other.object_), life_(other.life_) {}

    Handle& operator=(T* object) { return *this = Handle(object); }
    Handle& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // The object, or null once it is destroyed (or when none was set).
    T* get() const { return life_ && life_->alive && *life_->alive ? object_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }

    void reset() {
        object_ = nullptr;
        life_.reset();
    }

private:
    template <class U>
    friend class Handle;

    T* object_ = nullptr;
    std::shared_ptr<const detail::Lifeline> life_;
};

}  // namespace engine
