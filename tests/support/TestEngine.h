#pragma once
// A headless engine at 60 frames a second with a captured log, for tests.

#include "engine/core/Engine.h"

namespace testing_support {

struct TestEngine {
    engine::Engine engine;
    engine::LogCapture log{engine.log()};
    engine::Scene& scene() { return engine.scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame();
    }
};

}  // namespace testing_support
