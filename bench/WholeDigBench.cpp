// Hitches over a whole first dig (scenarios/whole_dig.txt: the jump in, the route, the ore, the
// explosion, the tally and the restart) on the default ground and on one of 1,000,000
// vertices: every frame is timed, and the longest after the first frame is set against the
// median. A frame that builds something large on demand shows up as a longest many times the
// median.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/ScenarioPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "ground/MineableGround.h"

namespace {

void BM_WholeDig(benchmark::State& state) {
    const float cell = static_cast<float>(state.range(0)) / 1000.0f;
    using Clock = std::chrono::steady_clock;
    std::vector<double> frames;
    double longestRatio = 0, longest = 0, median = 0, firstFrame = 0;
    std::size_t vertices = 0, longestAt = 0;
    int blasts = 0, mined = 0;
    for (auto _ : state) {
        const auto data = std::filesystem::temp_directory_path() / "drill-bench-whole-dig";
        std::filesystem::remove_all(data);
        drill::AppOptions options;
        options.headless = true;
        options.dataDir = data.string();
        drill::GameSession session(options);
        session.layout().ground.cell = cell;
        const auto path = session.assetsDir().parent_path() / "scenarios" / "whole_dig.txt";
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        if (!file) {
            state.SkipWithError("scenarios/whole_dig.txt not found beside the assets");
            return;
        }
        const auto script = drill::ScenarioScript::parse(text.str(), path.string());
        engine::LogCapture log(session.engine().log());
        auto& e = session.engine();
        e.clock().useFixedFrames(1.0f / 60.0f);
        session.start();
        auto player = drill::makeScenarioPlayer(session, script);
        frames.clear();
        while (!player.finished()) {
            player.beforeFrame();
            const auto t0 = Clock::now();
            e.runFrame();
            frames.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        }
        for (const auto* section : e.scene().findObjectsOfType<drill::MineableGround>())
            if (section->Mesh()) vertices = section->Mesh()->vertexCount();
        const auto count = [&](std::string_view text) {
            return static_cast<int>(std::count_if(
                log.lines().begin(), log.lines().end(),
                [&](const std::string& l) { return l.find(text) != std::string::npos; }));
        };
        blasts = count("The drill exploded at");
        mined = count("Mined ");
        std::filesystem::remove_all(data);
    }
    if (frames.size() < 2) {
        state.SkipWithError("the dig ran no frames");
        return;
    }
    // The work the dig must have done: one explosion, ore mined.
    if (blasts != 1 || mined < 1) state.SkipWithError("the dig did not explode and mine");
    firstFrame = frames.front();
    std::vector<double> rest(frames.begin() + 1, frames.end());
    const auto worst = std::max_element(rest.begin(), rest.end());
    longest = *worst;
    longestAt = static_cast<std::size_t>(worst - rest.begin()) + 1;
    std::nth_element(rest.begin(), rest.begin() + rest.size() / 2, rest.end());
    median = rest[rest.size() / 2];
    longestRatio = longest / median;
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["first_ms"] = firstFrame * 1e3;
    state.counters["longest_ms"] = longest * 1e3;
    state.counters["longest_at"] = static_cast<double>(longestAt);
    state.counters["median_ms"] = median * 1e3;
    std::sort(rest.begin(), rest.end());
    state.counters["p99_ms"] = rest[rest.size() * 99 / 100] * 1e3;
    state.counters["longest_x_median"] = longestRatio;
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["mined"] = mined;
}
BENCHMARK(BM_WholeDig)
    ->ArgName("cell_mm")
    ->Arg(100)
    ->Arg(32)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
