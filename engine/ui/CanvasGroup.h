#pragma once
// Transparency and input for a whole branch of widgets: the group's object and every
// descendant. Nested groups multiply their alpha; any group that is not interactable or does
// not block raycasts takes its branch out of hit testing.

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Cloneable<CanvasGroup> {
public:
    float alpha() const { return alpha_; }
    void setAlpha(float alpha);  // clamped to 0..1

    bool interactable = true;
    bool blocksRaycasts = true;

    // Product of the alpha of every enabled group on the object and its ancestors.
    static float effectiveAlpha(const GameObject& object);
    // False if any enabled group on the object or its ancestors is not interactable.
    static bool interactableAt(const GameObject& object);
    // False if any enabled group on the object or its ancestors lets raycasts through.
    static bool blocksRaycastsAt(const GameObject& object);

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
