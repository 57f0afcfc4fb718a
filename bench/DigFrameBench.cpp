// The cost of one frame of the dig on the real default scene, with the finger held down drawing
// a slow stroke while the drill follows it and digs. A path point is placed in every frame the
// brush lies on the ground, so the number of live points is what the stroke's length makes it:
// the stroke is first drawn until the route holds the named number of points, then a fixed
// number of further frames is timed. Grounds of about 100,000 and 1,000,000 vertices. The drill
// lives longer than the stroke, so no explosion ends it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "feedback/MainCamera.h"
#include "framework/Bootstrap.h"

namespace {

constexpr int kTimedFrames = 300;

// A slow zigzag down the ground from under the drill: 3 units either side, 1.5 units down per
// 1,000 frames, so 10,300 frames stay well inside the 16 x 64 ground.
glm::vec3 strokeAt(int frame) {
    const float t = static_cast<float>(frame);
    return {3.0f * std::sin(t * 0.004f), -1.5f - 0.0015f * t, 0.0f};
}

void BM_SlowStrokeFrame(benchmark::State& state) {
    const bool large = state.range(0) == 1000000;
    const auto points = static_cast<std::size_t>(state.range(1));
    const auto data = std::filesystem::temp_directory_path() /
                      ("drill-bench-stroke-" + std::to_string(state.range(0)) + "-" +
                       std::to_string(state.range(1)));
    drill::AppOptions options;
    options.headless = true;
    options.dataDir = data.string();
    {
        drill::GameSession session(options);
        if (large) session.layout().ground.cell = 0.032f;  // 500 x 2000 cells
        engine::LogCapture quiet(session.engine().log());
        auto& e = session.engine();
        e.clock().useFixedFrames(1.0f / 60.0f);
        session.start();
        e.runFrame();
        e.runFrame();
        auto* camera = e.scene()
                           .findObjectOfType<drill::MainCamera>()
                           ->gameObject()
                           .getComponent<engine::Camera>();
        auto screen = [&](int frame) {
            return glm::vec2(camera->worldToScreenPoint(strokeAt(frame)));
        };
        drill::Bootstrap& bootstrap = *drill::Bootstrap::Instance();
        const drill::GameData& game = *bootstrap.GameData();
        // A drill that outlives the longest stroke, and a dig that has begun: on a fresh record
        // the drill jumps into the ground by itself.
        bootstrap.PlayerData()->drillStats->lifetime = 1e6f;
        for (int i = 0; i < 600 && bootstrap.GetCurrentGamestateID() != drill::GameStateID::Game;
             ++i)
            e.runFrame();

        int frame = 0;
        e.input().press(screen(frame));
        while (game.pathPoints.size() < points) {
            e.input().move(screen(++frame));
            e.runFrame();
            if (frame > 20 * static_cast<int>(points) + 100) {
                state.SkipWithError("the stroke does not place path points");
                return;
            }
        }
        for (auto _ : state) {
            e.input().move(screen(++frame));
            e.runFrame();
        }
        state.counters["points_after"] = static_cast<double>(game.pathPoints.size());
    }
    state.counters["vertices"] = static_cast<double>(state.range(0));
    state.counters["points"] = static_cast<double>(points);
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_SlowStrokeFrame)
    ->ArgNames({"vertices", "points"})
    ->Args({100000, 100})
    ->Args({100000, 1000})
    ->Args({100000, 10000})
    ->Args({1000000, 100})
    ->Args({1000000, 10000})
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
