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
    // Scene components (screens) fit a field of their own class or of any base class or
    // interface; any other object (records, settings assets) fits a field of exactly its type.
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
        }
        return item;
    }

    // The object as a U*, or nullptr when it does not fit a field of type U*.
    template <class U>
    U* as() const {
        if constexpr (std::is_polymorphic_v<U>) {
            if (component_) return dynamic_cast<U*>(component_);
        }
        if (object_ && !component_ && type_ == std::type_index(typeid(U)))
            return static_cast<U*>(object_);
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
    std::type_index type_ = std::type_index(typeid(void));
};

}  // namespace drill
