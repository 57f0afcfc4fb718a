#pragma once
// The routine scheduler. Inside of the engine: components use Component::startRoutine and
// friends; the frame driver calls the resume* functions at its fixed points.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Clock;

class Routines {
public:
    explicit Routines(const Clock& clock) : clock_(clock) {}
    ~Routines();
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;

    // Runs the first step at once. An exception from that step propagates to the caller.
    RoutineHandle start(Component* owner, Routine routine);
    // Stopping the running routine itself (or its caller) is deferred until it suspends.
    void stop(RoutineHandle handle);
    void stopAll(const Component* owner);
    bool running(RoutineHandle handle) const;
    std::size_t count() const { return entries_.size(); }

    // Resume every routine whose wait of this kind is over. Exceptions from a routine are
    // handed to onError with the owner, and the other routines still run.
    using ErrorHandler = std::function<void(Component* owner, std::exception_ptr)>;
    void resumeFrame(const ErrorHandler& onError);
    void resumeEndOfFrame(const ErrorHandler& onError);
    void resumePhysicsStep(const ErrorHandler& onError);

    const Clock& clock() const { return clock_; }
    // Counts physics steps so a routine waiting for "the next" one skips the current one.
    void notePhysicsStep() { ++physicsSteps_; }
    std::uint64_t physicsSteps() const { return physicsSteps_; }

private:
    struct Entry {
        Component* owner;
        std::coroutine_handle<Routine::promise_type> handle;
        bool running = false;
        bool stopRequested = false;
    };

    void resumeWhere(RoutineWait kind, RoutineWait alsoKind, const ErrorHandler& onError);
    // Resumes one routine; returns the exception it threw, if any. Cleans up finished ones.
    std::exception_ptr step(RoutineHandle id);
    void destroy(RoutineHandle id);

    const Clock& clock_;
    std::unordered_map<RoutineHandle, Entry> entries_;
    std::vector<RoutineHandle> order_;                  // start order, for deterministic resumption
    std::unordered_map<const Component*, int> owners_;  // how many routines each owner has
    RoutineHandle lastId_ = 0;
    std::uint64_t physicsSteps_ = 0;
};

}  // namespace engine
