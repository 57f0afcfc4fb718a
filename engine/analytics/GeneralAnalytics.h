#pragma once
// The general analytics service: it only needs starting, once per run. Later calls to
// initialize() do nothing, so any code may call it before its first report.

#include "engine/core/Engine.h"

namespace engine {

class GeneralAnalytics : public EngineService {
public:
    explicit GeneralAnalytics(Log& log) : log_(&log) {}

    // The service installed on the engine; throws std::logic_error when there is none.
    static GeneralAnalytics& of(Engine& engine) { return engine.service<GeneralAnalytics>(); }

    void initialize();
    bool initialized() const { return initialized_; }

private:
    Log* log_;
    bool initialized_ = false;
};

}  // namespace engine
