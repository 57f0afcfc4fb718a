// The cost of the ore on the real default scene: the explosion's frame at the largest radius
// the upgrades reach and beyond, an explosion in a dig that collects 100 pieces (cold, the first
// of the run, and warm, on the default ground and on one of 1,000,000 vertices), and a dig frame
// with 20 or 200 pieces lying in the ground.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameSession.h"
#include "data/config/GameConfig.h"
#include "data/records/DrillStats.h"
#include "data/records/GameData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/signals/SignalBus.h"
#include "framework/Bootstrap.h"
#include "framework/GameStateID.h"
#include "ground/Drill.h"
#include "ground/MeshDrawer.h"
#include "ground/MineableGround.h"
#include "mining/Mineable.h"

namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A started game on the default scene with no ore but what the benchmark places.
struct Game {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "drill-bench-mining";
    std::unique_ptr<drill::GameSession> session;
    std::unique_ptr<engine::LogCapture> quiet;

    // `cell`: the ground's vertex spacing (0.1 by default; 0.032 gives 1,000,000 vertices).
    explicit Game(float cell = 0.1f) {
        std::filesystem::remove_all(data);
        drill::AppOptions options;
        options.headless = true;
        options.dataDir = data.string();
        session = std::make_unique<drill::GameSession>(options);
        session->layout().ground.cell = cell;
        quiet = std::make_unique<engine::LogCapture>(engine().log());
        engine().clock().useFixedFrames(1.0f / 60.0f);
        session->start();
        engine().runFrame();
        engine().runFrame();
        clearOre();
        game().minedOre = std::vector<std::int32_t>(session->config().mineables.size(), 0);
    }
    ~Game() {
        quiet.reset();
        session.reset();
        std::filesystem::remove_all(data);
    }
    engine::Engine& engine() { return session->engine(); }
    drill::GameData& game() { return *drill::Bootstrap::Instance()->GameData(); }
    drill::Drill& drill() { return *game().drill; }
    void clearOre() {
        for (drill::Mineable* m : game().mineables)
            engine().scene().destroyImmediate(m->gameObject());
        game().mineables.clear();
    }
    drill::Mineable& place(std::size_t kind, glm::vec3 at) {
        const auto& original = *session->config().mineables[kind].Template;
        auto& o = engine().scene().instantiate(original.gameObject(), at, glm::quat(1, 0, 0, 0));
        auto* m = o.getComponent<drill::Mineable>();
        game().mineables.push_back(m);
        return *m;
    }
    void explode() { engine::SignalBus::of(engine()).get<drill::ExplodeDrillSignal>().dispatch(); }
    bool inGame() {
        auto* b = drill::Bootstrap::Instance();
        return b->HasCurrentState() && b->GetCurrentGamestateID() == drill::GameStateID::Game;
    }
    // Into a dig, as a player gets there (a fresh record throws the drill in by itself), with
    // no ore but what the benchmark places. False when the dig never began.
    bool startDig() {
        for (int i = 0; i < 600 && !inGame(); ++i) engine().runFrame();
        if (!inGame()) return false;
        engine().runFrame();
        engine().runFrame();
        clearOre();
        return true;
    }
    void restart() {
        engine::SignalBus::of(engine()).get<drill::RestartGameSignal>().dispatch();
        engine().runFrame();
    }
    std::int64_t logLines(std::string_view text) {
        return std::count_if(
            quiet->lines().begin(), quiet->lines().end(),
            [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    std::size_t groundVertices() {
        std::size_t n = 0;
        for (const auto* section : engine().scene().findObjectsOfType<drill::MineableGround>())
            if (section->Mesh()) n += section->Mesh()->vertexCount();
        return n;
    }
    std::int32_t minedTotal() {
        const auto& mined = *game().minedOre;
        return std::accumulate(mined.begin(), mined.end(), std::int32_t{0});
    }
    // Frames until the blast sphere has handed over what it caught.
    void finishExplosion() {
        engine::GameObject& sphere = drill().parts.explosionCollider->gameObject();
        for (int i = 0; i < 10 && sphere.activeSelf(); ++i) engine().runFrame();
    }
};

void BM_Explode(benchmark::State& state) {
    Game g;
    g.drill().DrillStats->lifetime = 1e6f;  // only the benchmark's explosions
    if (!g.startDig()) {
        state.SkipWithError("the dig did not begin");
        return;
    }
    g.drill().DrillStats->explosionRadius = static_cast<float>(state.range(0));
    g.drill().transform().setPosition({0, -20, 0});
    g.engine().runFrame();
    for (auto _ : state) {
        state.PauseTiming();
        drill::MeshDrawer::DrawReset();
        state.ResumeTiming();
        g.explode();  // the ground blast, the sphere switched on, the effect, shake and vibration
        state.PauseTiming();
        g.finishExplosion();
        state.ResumeTiming();
    }
    if (g.logLines("The drill exploded at") != state.iterations())
        state.SkipWithError("not every iteration exploded");
    state.counters["radius"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Explode)->Arg(7)->Arg(15)->Unit(benchmark::kMicrosecond);

// An explosion in a dig that collects 100 pieces: the frame of the blast (the ground's rays,
// the sphere switched on) and the frame of the collection (the sphere's step, 100 pieces mined
// and saved, their flying ore and effects), one dig each, restarted in between. "cold_" is the
// first of the run, "warm_" the median of the others, in wall time ("us", with the saves'
// waits on the disk) and the thread's CPU time ("cpu_us"); "mined" must be 100 a dig.
void BM_ExplosionCollecting100Pieces(benchmark::State& state) {
    Game g(static_cast<float>(state.range(0)) / 1000.0f);
    using Clock = std::chrono::steady_clock;
    std::vector<double> seconds, cpuSeconds;
    std::int32_t mined = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!g.startDig()) {
            state.SkipWithError("the dig did not begin");
            break;
        }
        g.drill().DrillStats->explosionRadius = 15;  // a sphere of radius 3
        // Kept, as the purchase that reaches it keeps it: the blast finds the record saved.
        drill::Bootstrap::Instance()->SaveGame();
        const glm::vec3 at = g.drill().transform().position();
        for (int i = 0; i < 100; ++i) {
            const float a = 0.37f * static_cast<float>(i);
            const float r = 2.5f * std::sqrt(static_cast<float>(i) / 100.0f);
            g.place(static_cast<std::size_t>(i % 7),
                    at + glm::vec3(r * std::cos(a), r * std::sin(a), 0));
        }
        g.engine().runFrame();  // the pieces join the physics world
        const std::int32_t before = g.minedTotal();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const double c0 = threadSeconds();
        g.explode();
        g.finishExplosion();
        cpuSeconds.push_back(threadSeconds() - c0);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        state.PauseTiming();
        mined += g.minedTotal() - before;
        for (int f = 0; f < 90; ++f) g.engine().runFrame();  // the flying ore lands and goes
        g.restart();
        state.ResumeTiming();
    }
    if (seconds.empty()) return;
    const std::int64_t digs = static_cast<std::int64_t>(seconds.size());
    if (mined != 100 * digs) state.SkipWithError("the blast did not mine 100 pieces a dig");
    const auto report = [&](const char* name, std::vector<double> list) {
        state.counters[std::string("cold_") + name] = list.front() * 1e6;
        if (list.size() < 2) return;
        std::vector<double> warm(list.begin() + 1, list.end());
        std::nth_element(warm.begin(), warm.begin() + warm.size() / 2, warm.end());
        state.counters[std::string("warm_") + name] = warm[warm.size() / 2] * 1e6;
    };
    report("us", seconds);
    report("cpu_us", cpuSeconds);
    state.counters["mined"] = static_cast<double>(mined) / static_cast<double>(digs);
    state.counters["vertices"] = static_cast<double>(g.groundVertices());
}
BENCHMARK(BM_ExplosionCollecting100Pieces)
    ->ArgName("cell_mm")
    ->Arg(100)
    ->Arg(32)
    ->Iterations(6)
    ->Unit(benchmark::kMicrosecond);

// A dig frame (finger drawing, drill following and digging) with pieces lying in the ground
// beside the route.
void BM_DigFrameWithOre(benchmark::State& state) {
    Game g;
    g.drill().DrillStats->lifetime = 1e6f;  // the dig goes on for the whole benchmark
    if (!g.startDig()) {
        state.SkipWithError("the dig did not begin");
        return;
    }
    const float startY = g.drill().transform().position().y;
    const int pieces = static_cast<int>(state.range(0));
    for (int i = 0; i < pieces; ++i) {
        const float y = -3.0f - 46.0f * static_cast<float>(i) / static_cast<float>(pieces);
        g.place(static_cast<std::size_t>(i % 7), {(i % 2 ? -6.5f : 6.5f), y, 0});
    }
    auto& e = g.engine();
    e.runFrame();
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
    // The work: a dig in progress whose drill went down.
    if (!g.inGame() || g.game().drillExploded || !(g.drill().transform().position().y < startY))
        state.SkipWithError("the drill did not dig");
    state.counters["pieces"] = pieces;
    state.counters["depth"] = static_cast<double>(startY - g.drill().transform().position().y);
}
BENCHMARK(BM_DigFrameWithOre)->Arg(20)->Arg(200)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
