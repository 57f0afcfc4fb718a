#include "engine/core/StartupTimeline.h"

#include <fmt/format.h>

namespace engine {

namespace {

// Taken while the program's statics are initialised, before main(): the dynamic loader's
// work before it is not counted (a whole-process timing sees it).
const StartupTimeline::Clock::time_point kProcessStart = StartupTimeline::Clock::now();

}  // namespace

StartupTimeline& StartupTimeline::of(Engine& engine) {
    if (StartupTimeline* times = engine.findService<StartupTimeline>()) return *times;
    return engine.addService<StartupTimeline>();
}

double StartupTimeline::sinceProcessStart() {
    return std::chrono::duration<double, std::milli>(Clock::now() - kProcessStart).count();
}

void StartupTimeline::mark(const std::string& name) {
    const double now = sinceProcessStart();
    spans_.push_back({name, now - (lastMark_ < 0.0 ? 0.0 : lastMark_), false});
    lastMark_ = now;
}

void StartupTimeline::restart() {
    spans_.clear();
    lastMark_ = sinceProcessStart();
}

void StartupTimeline::add(const std::string& name, double ms, bool beside) {
    spans_.push_back({name, ms, beside});
}

std::string StartupTimeline::summary() const {
    std::string out;
    for (const Span& s : spans_) {
        if (!out.empty()) out += ", ";
        out += s.beside ? fmt::format("{} (beside: {:.0f})", s.name, s.ms)
                        : fmt::format("{} {:.0f}", s.name, s.ms);
    }
    return out;
}

}  // namespace engine
