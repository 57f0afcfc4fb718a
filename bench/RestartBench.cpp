// Fifty digs with the restart after each, on the real default scene: the time of one dig and
// restart, and the resident memory after the first and after the last. The restart is in place,
// so memory must not grow from dig to dig. After the first dig the game waits on its tap
// screen (in the tutorial, for an upgrade first), and the benchmark buys and taps as a player
// does; "digs" counts the digs that began.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/ScenarioPlayer.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Log.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/UI.h"
#include "framework/Bootstrap.h"
#include "framework/GameStateID.h"

namespace {

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

void BM_DigAndRestart(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() / "drill-bench-restart";
    std::filesystem::remove_all(data);
    drill::AppOptions options;
    options.headless = true;
    options.dataDir = data.string();
    drill::GameSession session(options);
    engine::LogCapture quiet(session.engine().log());
    auto& e = session.engine();
    e.clock().useFixedFrames(1.0f / 60.0f);
    session.start();
    auto inState = [](drill::GameStateID id) {
        auto* b = drill::Bootstrap::Instance();
        return b->HasCurrentState() && b->GetCurrentGamestateID() == id;
    };
    // Into the next dig: the first starts by itself, the later ones from the tap screen.
    auto startDig = [&] {
        for (int i = 0; i < 600 && !inState(drill::GameStateID::Game); ++i) {
            // The tutorial shows the tap only once an upgrade is bought: buy the first.
            if (inState(drill::GameStateID::TapToPlay) &&
                !engine::UI::of(e).clickByPath("Canvas/TapToPlayUI/Panel/Tap"))
                (void)engine::UI::of(e).clickByPath("Canvas/UpgradesUI/Panel/Lifetime");
            e.runFrame();
        }
        return inState(drill::GameStateID::Game);
    };
    const auto script = drill::ScenarioScript::parse(
        "press world 0 -1.5\nmove world 1 -5 over 0.5\nmove world -1 -8 over 0.5\nrelease\n"
        "wait 1\n",
        "bench");
    double first = 0;
    int digs = 0;
    for (auto _ : state) {
        if (!startDig()) {
            state.SkipWithError("the dig did not begin");
            break;
        }
        auto player = drill::makeScenarioPlayer(session, script);
        while (!player.finished()) {
            player.beforeFrame();
            e.runFrame();
        }
        engine::SignalBus::of(e).get<drill::RestartGameSignal>().dispatch();
        e.runFrame();
        if (++digs == 1) first = residentMegabytes();
    }
    if (digs != state.iterations()) state.SkipWithError("fewer digs began than were asked for");
    state.counters["digs"] = digs;
    state.counters["rss_first_MB"] = first;
    state.counters["rss_last_MB"] = residentMegabytes();
    state.counters["objects"] = static_cast<double>(e.scene().objectCount());
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_DigAndRestart)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
