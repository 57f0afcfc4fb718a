#pragma once
// How long each part of the start-up took, on a monotonic clock from the process's start to
// the first frame shown, so that a slow start can be read from one log line. Each part of the
// start marks its end (the span since the previous mark), or adds a span it measured itself
// (work done beside the main thread); the window logs the whole once the first frame is up.
//
//   auto& times = engine::StartupTimeline::of(engine);
//   ...load the configuration...
//   times.mark("session");
//   times.add("icons", 61.0, /*beside=*/true);  // measured on a worker, not on the path
//   engine.log().info("start: " + times.summary());

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class StartupTimeline : public EngineService {
public:
    using Clock = std::chrono::steady_clock;

    static StartupTimeline& of(Engine& engine);  // adds it on first use

    // Milliseconds from the process's start (its static initialisation) to now.
    static double sinceProcessStart();

    // Ends the span that began at the previous mark (or at the process's start, or at
    // restart()).
    void mark(const std::string& name);
    // Forgets the spans and starts again from now (a benchmark that opens many windows).
    void restart();
    // A span measured by its caller. One `beside` the main thread (on a worker) is listed
    // but not counted in the path to the first frame.
    void add(const std::string& name, double ms, bool beside = false);

    struct Span {
        std::string name;
        double ms = 0.0;
        bool beside = false;
    };
    const std::vector<Span>& spans() const { return spans_; }
    // "session 24, icons 3 (beside: 58), context 61, ..." in whole milliseconds.
    std::string summary() const;

private:
    std::vector<Span> spans_;
    double lastMark_ = -1.0;  // ms since the process's start; < 0: none yet
};

}  // namespace engine
