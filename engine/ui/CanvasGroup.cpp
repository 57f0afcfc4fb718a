/*
 * Answers alpha and input questions for an object by walking from it up to its root and testing
 * the enabled CanvasGroups on the way. The walk stops at the first group for which the test
 * returns true.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

void CanvasGroup::setAlpha(float alpha) {
    alpha_ = alpha >= 0.0f ? std::min(alpha, 1.0f) : 0.0f;  // NaN reads as 0
}

namespace {

template <class F>
bool anyGroup(const GameObject& object, F&& test) {
    for (const GameObject* o = &object; o; o = o->parent())
        for (const CanvasGroup* g : o->getComponents<CanvasGroup>())
            if (g->enabled() && test(*g)) return true;
    return false;
}

}  // namespace

float CanvasGroup::effectiveAlpha(const GameObject& object) {
    float a = 1.0f;
    anyGroup(object, [&](const CanvasGroup& g) {
        a *= g.alpha();
        // Returning false keeps the walk going to the root: groups of 0.5 and 0.4 give 0.2, no
        // group gives 1.
        return false;
    });
    return a;
}

bool CanvasGroup::interactableAt(const GameObject& object) {
    return !anyGroup(object, [](const CanvasGroup& g) { return !g.interactable; });
}

bool CanvasGroup::blocksRaycastsAt(const GameObject& object) {
    return !anyGroup(object, [](const CanvasGroup& g) { return !g.blocksRaycasts; });
}

}  // namespace engine
