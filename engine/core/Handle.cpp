/*
 * Creates the lifeline of a component or object on the first request and hands back the same one
 * afterwards, so those without handles need no allocation.
 */
#include "engine/core/Handle.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

const std::shared_ptr<detail::Lifeline>& lifelineOf(const Component& component) {
    if (!component.lifeline_)
        component.lifeline_ =
            std::make_shared<detail::Lifeline>(detail::Lifeline{&component.alive_});
    return component.lifeline_;
}

const std::shared_ptr<detail::Lifeline>& lifelineOf(const GameObject& object) {
    if (!object.lifeline_)
        object.lifeline_ = std::make_shared<detail::Lifeline>(detail::Lifeline{&object.alive_});
    return object.lifeline_;
}

// A transform borrows its object's lifeline, so handles to either read as null together.
const std::shared_ptr<detail::Lifeline>& lifelineOf(const Transform& transform) {
    return lifelineOf(transform.gameObject());
}

}  // namespace engine
