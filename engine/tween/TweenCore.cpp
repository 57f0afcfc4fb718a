/*
 * Owns the tweens and drives them: update walks the list, advance spends the frame's time on the
 * delay and then on progress, and finish sets the end value and runs the completion callback. A
 * tween that ends is flagged dead and leaves the id map and its object's list at once. Its memory
 * stays until a sweep outside a pass, so references held during the pass stay valid.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// Frame times summed in floats fall a hair short of a duration they should reach exactly
// (27 frames of 1/60 s against 0.45 s); a tween that close to its end is finished.
constexpr float kEndTolerance = 1e-5f;

}  // namespace

std::uint64_t TweenCore::add(std::unique_ptr<TweenData> tween) {
    // Ids count up from 1, so the 0 of a default handle matches no tween.
    tween->id = ++lastId_;
    live_[tween->id] = tween.get();
    if (tween->target.object) {
        TweenData*& first = byObject_[tween->target.object];
        tween->nextOfObject = first;
        if (first) first->prevOfObject = tween.get();
        first = tween.get();
        tween->listed = true;
    }
    // Read now, because the move below leaves the pointer empty.
    const std::uint64_t id = tween->id;
    (updating_ ? added_ : tweens_).push_back(std::move(tween));
    return id;
}

TweenData* TweenCore::find(std::uint64_t id) const {
    auto it = live_.find(id);
    return it == live_.end() ? nullptr : it->second;
}

// Calling this twice on one tween is harmless: erasing a missing id does nothing and unlist
// returns early. The catch in kill relies on that when the completion callback throws.
void TweenCore::markDead(TweenData& tween) {
    tween.dead = true;
    live_.erase(tween.id);
    unlist(tween);
}

void TweenCore::unlist(TweenData& tween) {
    if (!tween.listed) return;
    tween.listed = false;
    // A tween with no predecessor is the head, so the map entry must move to the next one, or go
    // when this was the last. The map thus holds no empty lists.
    if (tween.nextOfObject) tween.nextOfObject->prevOfObject = tween.prevOfObject;
    if (tween.prevOfObject) {
        tween.prevOfObject->nextOfObject = tween.nextOfObject;
    } else if (auto it = byObject_.find(tween.target.object); it != byObject_.end()) {
        if (tween.nextOfObject)
            it->second = tween.nextOfObject;
        else
            byObject_.erase(it);
    }
    tween.prevOfObject = tween.nextOfObject = nullptr;
}

void TweenCore::finish(TweenData& tween) {
    if (!tween.begun) {
        tween.begun = true;
        tween.begin();
        // begin and apply can run caller code that kills this tween, so the flag is checked after
        // each.
        if (tween.dead) return;
    }
    tween.apply(1.0f);
    if (tween.dead) return;  // the value's own callback killed it
    // Dead before the callback runs, so a handle already reports the tween as inactive there.
    markDead(tween);
    if (tween.onComplete) {
        // Moved out first: the callback may start tweens, kill this one or end the pass.
        auto callback = std::move(tween.onComplete);
        callback();
    }
}

void TweenCore::kill(std::uint64_t id, bool complete) {
    TweenData* tween = find(id);
    if (!tween) return;
    if (!complete) {
        markDead(*tween);
        return;
    }
    try {
        finish(*tween);
    } catch (...) {
        markDead(*tween);
        throw;
    }
}

int TweenCore::killTarget(const void* key, bool complete) {
    if (!key) return 0;
    // Ids first: completing one may start new tweens on the same target, which stay.
    std::vector<std::uint64_t> ids;
    // Both lists are searched, since tweens started during the current pass are still in added_.
    for (const auto* list : {&tweens_, &added_})
        for (const auto& t : *list)
            if (!t->dead && t->target.key == key) ids.push_back(t->id);
    int killed = 0;
    for (std::uint64_t id : ids) {
        // Completing an earlier one may have killed this one; it is then not counted.
        if (!find(id)) continue;
        kill(id, complete);
        ++killed;
    }
    return killed;
}

void TweenCore::killAll() {
    for (const auto* list : {&tweens_, &added_})
        for (const auto& t : *list) {
            t->dead = true;
            // With listed cleared, a later unlist leaves the emptied object map alone.
            t->listed = false;
        }
    live_.clear();
    byObject_.clear();
    sweep();
}

void TweenCore::dropObject(const GameObject& object) {
    auto it = byObject_.find(&object);
    if (it == byObject_.end()) return;
    TweenData* t = it->second;
    byObject_.erase(it);
    while (t) {
        // Read before the links are cleared, or the walk would stop at the first tween. No
        // completion callback runs here.
        TweenData* next = t->nextOfObject;
        t->dead = true;
        t->listed = false;
        t->prevOfObject = t->nextOfObject = nullptr;
        live_.erase(t->id);
        t = next;
    }
}

void TweenCore::sweep() {
    if (updating_) return;
    std::erase_if(tweens_, [](const auto& t) { return t->dead; });
    std::erase_if(added_, [](const auto& t) { return t->dead; });
    for (auto& t : added_) tweens_.push_back(std::move(t));
    added_.clear();
}

void TweenCore::advance(TweenData& tween, float dt) {
    float left = dt;
    if (tween.delay > 0.0f) {
        if (left < tween.delay) {
            tween.delay -= left;
            return;
        }
        // Time beyond the delay counts as progress: with 0.1 s of delay left and a dt of 0.25, the
        // tween starts 0.15 s in.
        left -= tween.delay;
        tween.delay = 0.0f;
    }
    if (!tween.begun) {
        tween.begun = true;
        tween.begin();
        if (tween.dead) return;
    }
    tween.elapsed += left;
    // The duration is read after begin, which may have just set it. A duration of 0 ends here and
    // never reaches the division below.
    if (tween.elapsed + kEndTolerance >= tween.duration) {
        finish(tween);
        return;
    }
    tween.apply(evaluateEase(tween.ease, tween.elapsed / tween.duration));
}

void TweenCore::update(float dt) {
    // A callback that calls update during a pass gets no nested pass.
    if (updating_) return;
    sweep();
    updating_ = true;
    std::exception_ptr first;
    int failures = 0;
    // By index and up to the size at the start: tweens added meanwhile wait in added_.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenData& tween = *tweens_[i];
        if (tween.dead) continue;
        try {
            advance(tween, dt);
        } catch (...) {
            // A tween that throws is dropped, and the pass goes on with the others.
            if (!tween.dead) markDead(tween);
            if (!first) first = std::current_exception();
            ++failures;
        }
    }
    // Cleared before the sweep, which would otherwise return without doing anything.
    updating_ = false;
    sweep();
    if (!first) return;
    // A single failure keeps its original exception type; several become one runtime_error with
    // their count and the first message.
    if (failures == 1) std::rethrow_exception(first);
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(first);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    throw std::runtime_error(std::to_string(failures) +
                             " tween callbacks failed this frame; the first: " + what);
}

}  // namespace engine
