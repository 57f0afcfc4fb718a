/*
 * Forwards calls on a handle to the core, looking the tween up by id each time. A core that is
 * gone or a tween that has ended gives null, and the setters then just return the handle for
 * chaining.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/tween/TweenCore.h"

namespace engine {

TweenData* Tween::data() const {
    auto core = core_.lock();
    return core ? core->find(id_) : nullptr;
}

bool Tween::isActive() const {
    return data() != nullptr;
}

void Tween::kill(bool complete) {
    if (auto core = core_.lock()) core->kill(id_, complete);
}

Tween& Tween::setEase(Ease ease) {
    if (TweenData* d = data()) d->ease = ease;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (TweenData* d = data()) d->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    // A negative wait becomes 0.
    if (TweenData* d = data(); d && !d->begun) d->delay = std::max(0.0f, seconds);
    return *this;
}

}  // namespace engine
