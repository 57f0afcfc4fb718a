// The cost of the ore on the real default scene: the explosion's frame at the largest radius
// the upgrades reach and beyond, an explosion that collects 100 pieces (and the saves it makes),
// and a dig frame with 20 or 200 pieces lying in the ground.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/GameSession.h"
#include "data/config/GameConfig.h"
#include "data/records/DrillStats.h"
#include "data/records/GameData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/signals/SignalBus.h"
#include "framework/Bootstrap.h"
#include "ground/Drill.h"
#include "ground/MeshDrawer.h"
#include "mining/Mineable.h"

namespace {

// A started game on the default scene with no ore but what the benchmark places.
struct Game {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "drill-bench-mining";
    std::unique_ptr<drill::GameSession> session;
    std::unique_ptr<engine::LogCapture> quiet;

    Game() {
        std::filesystem::remove_all(data);
        drill::AppOptions options;
        options.headless = true;
        options.dataDir = data.string();
        session = std::make_unique<drill::GameSession>(options);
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
    // Frames until the blast sphere has handed over what it caught.
    void finishExplosion() {
        engine::GameObject& sphere = drill().parts.explosionCollider->gameObject();
        for (int i = 0; i < 10 && sphere.activeSelf(); ++i) engine().runFrame();
    }
};

void BM_Explode(benchmark::State& state) {
    Game g;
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
    state.counters["radius"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Explode)->Arg(7)->Arg(15)->Unit(benchmark::kMicrosecond);

// Collecting 100 pieces saves the player record 100 times over an unchanged record; "save_us"
// is what 100 such saves cost, measured apart from the explosion's own time.
void BM_ExplosionCollecting100Pieces(benchmark::State& state) {
    Game g;
    g.drill().DrillStats->explosionRadius = 15;  // a sphere of radius 3
    const glm::vec3 at{0, -20, 0};
    g.drill().transform().setPosition(at);
    g.engine().runFrame();
    drill::Bootstrap& bootstrap = *drill::Bootstrap::Instance();
    using Clock = std::chrono::steady_clock;
    double saveSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g.clearOre();
        for (int i = 0; i < 100; ++i) {
            const float a = 0.37f * static_cast<float>(i);
            const float r = 2.5f * std::sqrt(static_cast<float>(i) / 100.0f);
            g.place(static_cast<std::size_t>(i % 7),
                    at + glm::vec3(r * std::cos(a), r * std::sin(a), 0));
        }
        g.engine().runFrame();  // the pieces join the physics world
        state.ResumeTiming();
        g.explode();
        g.finishExplosion();
        state.PauseTiming();
        const auto t0 = Clock::now();
        for (int i = 0; i < 100; ++i) bootstrap.SaveGame();
        saveSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        for (int f = 0; f < 90; ++f) g.engine().runFrame();  // the flying ore lands and goes
        state.ResumeTiming();
    }
    state.counters["save_us"] =
        benchmark::Counter(saveSeconds * 1e6 / static_cast<double>(state.iterations()));
    state.counters["mined"] =
        static_cast<double>((*g.game().minedOre)[0]) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ExplosionCollecting100Pieces)->Iterations(30)->Unit(benchmark::kMicrosecond);

// A dig frame (finger drawing, drill following and digging) with pieces lying in the ground
// beside the route.
void BM_DigFrameWithOre(benchmark::State& state) {
    Game g;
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
    state.counters["pieces"] = pieces;
}
BENCHMARK(BM_DigFrameWithOre)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
