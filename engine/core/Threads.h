#pragma once
// Whether this build can start threads: the browser's build has none (no shared memory is
// asked of the page). Work meant to run beside the main thread runs on it there instead.

namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

}  // namespace engine
