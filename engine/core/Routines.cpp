/*
 * Keeps suspended coroutines with their owners and resumes them in start order once their wait is
 * over. start() runs a routine to its first co_await, where await_suspend() records the kind of
 * wait and the current time, frame and step counts in the promise; the resume functions later test
 * those records through resumeWhere(). Both paths go through step(), which removes a routine that
 * finished or was told to stop while it ran.
 */
#include "engine/core/Routines.h"

#include <algorithm>

#include "engine/core/Clock.h"

namespace engine {

namespace detail {
void RoutineAwait::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto& p = h.promise();
    p.wait = kind;
    const Clock& clock = p.scheduler->clock();
    p.suspendedFrame = clock.frameCount();
    p.suspendedStep = p.scheduler->physicsSteps();
    p.resumeAt = clock.time() + static_cast<double>(seconds);
}
}  // namespace detail

Routines::~Routines() {
    for (auto& [id, e] : entries_) e.handle.destroy();
}

RoutineHandle Routines::start(Component* owner, Routine routine) {
    auto handle = routine.release();
    if (!handle) return 0;
    // Set before the first resume, because await_suspend() reaches the clock through it; the
    // initial suspend leaves room for that.
    handle.promise().scheduler = this;
    const RoutineHandle id = ++lastId_;
    entries_.emplace(id, Entry{owner, handle});
    ++owners_[owner];
    order_.push_back(id);
    // An exception ends the coroutine, so step() has already dropped its entry when this rethrows.
    if (std::exception_ptr error = step(id)) std::rethrow_exception(error);
    return id;
}

bool Routines::running(RoutineHandle id) const {
    auto it = entries_.find(id);
    return it != entries_.end() && !it->second.stopRequested;
}

void Routines::stop(RoutineHandle id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // Destroying a coroutine while it executes is undefined behaviour, so step() carries out the
    // request afterwards.
    if (it->second.running)
        it->second.stopRequested = true;  // destroyed when it next suspends
    else
        destroy(id);
}

void Routines::stopAll(const Component* owner) {
    // Every component switched off asks: most own no routine, and need no walk over them all.
    if (!owners_.contains(owner)) return;
    // Collected first, since stop() can erase from order_ during the walk.
    std::vector<RoutineHandle> ids;
    for (RoutineHandle id : order_) {
        auto it = entries_.find(id);
        if (it != entries_.end() && it->second.owner == owner) ids.push_back(id);
    }
    for (RoutineHandle id : ids) stop(id);
}

void Routines::destroy(RoutineHandle id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    if (auto owner = owners_.find(it->second.owner); owner != owners_.end() && --owner->second == 0)
        owners_.erase(owner);
    it->second.handle.destroy();
    entries_.erase(it);
    std::erase(order_, id);
}

std::exception_ptr Routines::step(RoutineHandle id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return nullptr;
    auto handle = it->second.handle;
    handle.promise().wait = RoutineWait::None;
    it->second.running = true;
    handle.resume();
    // The map may have been changed by the routine itself; look the entry up again.
    it = entries_.find(id);
    it->second.running = false;
    // Copied out first: destroy() frees the promise that holds it.
    std::exception_ptr error = handle.promise().error;
    if (handle.done() || it->second.stopRequested) destroy(id);
    return error;
}

void Routines::resumeWhere(RoutineWait kind, RoutineWait alsoKind, const ErrorHandler& onError) {
    // A copy, because a resumed routine may start or stop others during the loop. One stopped
    // meanwhile is skipped; one started meanwhile has already had its first step and is not
    // visited.
    const std::vector<RoutineHandle> snapshot = order_;
    const std::uint64_t frame = clock_.frameCount();
    const double now = clock_.time();
    for (RoutineHandle id : snapshot) {
        auto it = entries_.find(id);
        if (it == entries_.end() || it->second.stopRequested || it->second.running) continue;
        const auto& p = it->second.handle.promise();
        if (p.wait != kind && p.wait != alsoKind) continue;
        bool due = false;
        switch (p.wait) {
            case RoutineWait::NextFrame:
                // Suspended in frame 7, it is due from frame 8 on, even if frame 7 still has its
                // routine phase ahead.
                due = frame > p.suspendedFrame;
                break;
            case RoutineWait::Seconds:
                // A small tolerance keeps 6 steps of 1/60 s equal to 0.1 s.
                due = frame > p.suspendedFrame && now + 1e-6 >= p.resumeAt;
                break;
            case RoutineWait::EndOfFrame:
                // Each id is visited once per call, so a routine that awaits endOfFrame() again
                // waits for the next call.
                due = true;
                break;
            case RoutineWait::PhysicsStep:
                due = physicsSteps_ > p.suspendedStep;
                break;
            case RoutineWait::None:
                break;
        }
        if (!due) continue;
        // Read before step(), which may erase the entry.
        Component* owner = it->second.owner;
        if (std::exception_ptr error = step(id)) onError(owner, error);
    }
}

void Routines::resumeFrame(const ErrorHandler& onError) {
    resumeWhere(RoutineWait::NextFrame, RoutineWait::Seconds, onError);
}

void Routines::resumeEndOfFrame(const ErrorHandler& onError) {
    resumeWhere(RoutineWait::EndOfFrame, RoutineWait::EndOfFrame, onError);
}

void Routines::resumePhysicsStep(const ErrorHandler& onError) {
    resumeWhere(RoutineWait::PhysicsStep, RoutineWait::PhysicsStep, onError);
}

}  // namespace engine
