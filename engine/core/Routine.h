#pragma once
// Routines: cooperative per-frame sequences written as C++20 coroutines and owned by a
// component. A routine suspends on one of the awaitables below and the frame driver resumes it
// at the matching point of a later frame:
//
//   co_await nextFrame();          the routine phase of the next frame
//   co_await waitSeconds(0.5f);    the first routine phase at least 0.5 s of game time later
//   co_await endOfFrame();         after this frame has been drawn
//   co_await nextPhysicsStep();    after the next physics step and its contact callbacks
//
// A lambda coroutine must not capture what it outlives; prefer member-function routines.

#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ 14 (the browser build's standard library) has the coroutine support only under
// std::experimental. The compiler finds coroutine_traits there itself; bringing it into std as
// well would make it ambiguous, so only the types the routines name are brought in.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class Routines;
class Component;

enum class RoutineWait { None, NextFrame, Seconds, EndOfFrame, PhysicsStep };

using RoutineHandle = std::uint64_t;  // 0 = none

class Routine {
public:
    struct promise_type {
        Routines* scheduler = nullptr;
        RoutineWait wait = RoutineWait::None;
        double resumeAt = 0.0;
        std::uint64_t suspendedFrame = 0;
        std::uint64_t suspendedStep = 0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

private:
    std::coroutine_handle<promise_type> handle_;
};

namespace detail {
struct RoutineAwait {
    RoutineWait kind;
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::RoutineAwait nextFrame() {
    return {RoutineWait::NextFrame};
}
inline detail::RoutineAwait waitSeconds(float s) {
    return {RoutineWait::Seconds, s};
}
inline detail::RoutineAwait endOfFrame() {
    return {RoutineWait::EndOfFrame};
}
inline detail::RoutineAwait nextPhysicsStep() {
    return {RoutineWait::PhysicsStep};
}

}  // namespace engine
