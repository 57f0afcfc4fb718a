#pragma once
// One object offered to the systems' fields: a screen, a record or a settings asset, with its
// type kept so that a field can ask whether the object fits it.

#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "engine/core/Component.h"

namespace drill {

class InjectionItem {
public:
    // An object fits a field of its own class or of any of its public base classes: scene
    // components (screens) are matched by their dynamic class, other objects (records, settings
    // assets) by the class they were offered as.
    template <class T>
    static InjectionItem of(T* object) {
        InjectionItem item;
        item.object_ = const_cast<std::remove_const_t<T>*>(object);
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            item.component_ =
                const_cast<engine::Component*>(static_cast<const engine::Component*>(object));
            if (object) item.type_ = std::type_index(typeid(*object));
        } else {
            item.type_ = std::type_index(typeid(T));
            // Throwing the pointer lets a catch clause do the conversion to a base class, which a
            // type-erased pointer cannot otherwise find. Injection runs once, at start-up.
            item.throwAsOwnType_ = [](void* p) {
                throw static_cast<std::remove_const_t<T>*>(p);
            };
        }
        return item;
    }

    // The object as a U*, or nullptr when it does not fit a field of type U*.
    template <class U>
    U* as() const {
        if constexpr (std::is_polymorphic_v<U>) {
            if (component_) return dynamic_cast<U*>(component_);
        }
        if (!object_ || component_) return nullptr;
        if (type_ == std::type_index(typeid(U))) return static_cast<U*>(object_);
        try {
            throwAsOwnType_(object_);
        } catch (U* fit) {
            return fit;
        } catch (...) {
        }
        return nullptr;
    }

    // True when the object's own class is exactly U.
    template <class U>
    bool is() const {
        return object_ && type_ == std::type_index(typeid(U));
    }

    const void* address() const { return object_; }
    std::type_index type() const { return type_; }

private:
    InjectionItem() = default;

    void* object_ = nullptr;
    engine::Component* component_ = nullptr;
    void (*throwAsOwnType_)(void*) = nullptr;
    std::type_index type_ = std::type_index(typeid(void));
};

}  // namespace drill
