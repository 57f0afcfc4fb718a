// The cost of one frame of the dig on the real default scene: the finger drawing a route while
// the drill follows it and digs, on grounds of about 100,000 and 1,000,000 vertices.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/GameSession.h"
#include "engine/core/Log.h"

namespace {

void BM_DrawAndDigFrame(benchmark::State& state) {
    const float cell = state.range(0) == 1000000 ? 0.032f : 0.1f;  // 500 x 2000 or 160 x 640
    const auto data = std::filesystem::temp_directory_path() / "drill-bench-frame";
    drill::AppOptions options;
    options.headless = true;
    options.dataDir = data.string();
    drill::GameSession session(options);
    session.layout().ground.cell = cell;
    engine::LogCapture quiet(session.engine().log());
    auto& e = session.engine();
    e.clock().useFixedFrames(1.0f / 60.0f);
    session.start();
    e.runFrame();
    e.runFrame();
    // The drill sits near the top middle of the screen; draw down from it, back and forth.
    glm::vec2 p(540, 700);
    e.input().press(p);
    int frame = 0;
    for (auto _ : state) {
        p.x = 540 + 200 * std::sin(frame * 0.05f);
        p.y = 700 + static_cast<float>(frame % 600);
        e.input().move(p);
        e.runFrame();
        ++frame;
    }
    state.counters["vertices"] = static_cast<double>(state.range(0));
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_DrawAndDigFrame)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
