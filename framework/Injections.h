#pragma once
// What a system hands to the injection pass: each injectable field, named once. Every object on
// offer is tried in order, and each one that fits is stored, so the last fitting one wins.

#include <vector>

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

private:
    const std::vector<InjectionItem>* offered_;
};

}  // namespace drill
