#pragma once
// What a system hands to the injection pass: each injectable field, named once. Every object on
// offer is tried in order, and each one that fits is stored, so the last fitting one wins.
//
// A field that subclasses can reach (public or protected) is named with Field; a private one
// with PrivateField, which fills it only when the declaring class is the system's own class, so a
// base class's private fields are never filled.

#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/InjectionItem.h"

namespace drill {

class Injections {
public:
    explicit Injections(const std::vector<InjectionItem>& offered) : offered_(&offered) {}

    template <class U>
    void Field(U*& field) {
        for (const InjectionItem& item : *offered_)
            if (U* fit = item.as<U>()) field = fit;
    }

    // A field kept across frames: a component or object injected as a handle.
    template <class U>
    void Field(engine::Handle<U>& field) {
        for (const InjectionItem& item : *offered_)
            if (U* fit = item.as<U>()) field = fit;
    }

    // `in.PrivateField(this, hidden)` inside the declaring class.
    template <class Owner, class U>
    void PrivateField(const Owner* /*declaringClass*/, U*& field) {
        if (std::type_index(typeid(Owner)) == system_) Field(field);
    }

    // Framework: the concrete class of the system being filled.
    void SetSystem(std::type_index system) { system_ = system; }

private:
    const std::vector<InjectionItem>* offered_;
    std::type_index system_ = std::type_index(typeid(void));
};

}  // namespace drill
