// Ground rays along +z, as the path brush, the digging circle, the red-mark test and the
// explosion cast them, through the ground fast path and through Bullet's general path in the
// same run: on the default ground (160 x 640 cells, about 100,000 vertices) and on one of
// 500 x 2000 cells (about 1,000,000 vertices), both 16 x 64 units, with 1,000 path-point
// triggers on the path-point layer nearby.
//
// Every iteration casts the same fixed batch of 10,000 rays:
// - brush: the game's pattern, a disc of 13 points 0.2 units across that steps along a stroke
//   (coherent in memory, as in play);
// - scattered: anywhere on the ground (every ray misses the caches; the fast path's worst case).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/Physics.h"

namespace {

constexpr int kRays = 10000;
constexpr int kGroundLayer = 8;

struct GroundScene {
    engine::Engine engine;
    engine::Physics& physics = engine.addService<engine::Physics>();

    GroundScene(int columns, int rows) {
        auto mesh = std::make_shared<engine::Mesh>(engine::Mesh::grid(
            "ground", glm::vec3(-8.0f, -64.0f, 0.0f), {16.0f, 64.0f}, columns, rows));
        engine::GameObject& ground = engine.scene().createObject("Ground");
        ground.setLayer(kGroundLayer);
        ground.transform().setPosition({0.0f, 0.0f, 0.5f});
        ground.addComponent<engine::MeshCollider>(mesh);
        for (int i = 0; i < 1000; ++i) {
            engine::GameObject& p = engine.scene().createObject("PathPoint");
            p.transform().setPosition({std::sin(i * 0.01f) * 3.0f, -1.5f - i * 0.01f, 0.0f});
            p.addComponent<engine::SphereCollider>(0.25f).setTrigger(true);
        }
    }
};

std::vector<glm::vec3> brushRays() {
    std::vector<glm::vec3> disc{{0.0f, 0.0f, 0.0f}};
    for (int ring = 1; ring <= 2; ++ring)
        for (int k = 0; k < 6 * ring - 2 * (ring - 1); ++k) {
            const float a = 6.2831853f * k / (6 * ring - 2 * (ring - 1));
            disc.push_back({0.1f * ring * std::cos(a), 0.1f * ring * std::sin(a), 0.0f});
        }
    std::vector<glm::vec3> rays;
    for (int frame = 0; static_cast<int>(rays.size()) < kRays; ++frame) {
        const glm::vec3 centre(3.0f * std::sin(frame * 0.004f), -1.5f - 0.0015f * frame, -2.0f);
        for (const glm::vec3& d : disc)
            if (static_cast<int>(rays.size()) < kRays) rays.push_back(centre + d);
    }
    return rays;
}

std::vector<glm::vec3> scatteredRays() {
    std::uint32_t seed = 12345;
    auto unit = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<glm::vec3> rays;
    for (int i = 0; i < kRays; ++i)
        rays.push_back({-7.9f + unit() * 15.8f, -63.9f + unit() * 63.8f, -2.0f});
    return rays;
}

// range(0): 0 = default ground, 1 = 1,000,000 vertices; range(1): 0 = fast, 1 = general;
// range(2): 0 = brush, 1 = scattered.
void BM_GroundRays(benchmark::State& state) {
    const bool large = state.range(0) == 1;
    const bool general = state.range(1) == 1;
    GroundScene scene(large ? 500 : 160, large ? 2000 : 640);
    const std::vector<glm::vec3> rays = state.range(2) == 0 ? brushRays() : scatteredRays();
    const engine::Physics& physics = scene.physics;
    auto cast = [&](glm::vec3 origin) {
        const auto layers = engine::layerBit(kGroundLayer);
        return general ? physics.raycastWithoutGroundGrid(origin, {0, 0, 1}, 10.0f, layers)
                       : physics.raycast(origin, {0, 0, 1}, 10.0f, layers);
    };
    cast(rays.front());  // builds the grid or the tree outside the timing
    std::int64_t hits = 0;
    for (auto _ : state) {
        for (const glm::vec3& origin : rays) {
            const auto hit = cast(origin);
            hits += hit.has_value();
            benchmark::DoNotOptimize(hit);
        }
    }
    const auto cast_total = static_cast<double>(state.iterations()) * kRays;
    state.counters["rays/s"] = benchmark::Counter(cast_total, benchmark::Counter::kIsRate);
    state.counters["vertices"] = large ? 501.0 * 2001.0 : 161.0 * 641.0;
    if (hits != static_cast<std::int64_t>(cast_total))
        state.SkipWithError("a ray missed the ground");
}
BENCHMARK(BM_GroundRays)
    ->ArgNames({"large", "general", "scattered"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
