// Rays per second along +z against a ground mesh collider, as the path brush and the digging
// circle cast them every frame: a grid of about 10,000 and about 1,000,000 vertices, alone or
// with 500 small triggers (path points) elsewhere in the world.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"

namespace {

struct GroundScene {
    engine::Engine engine;
    engine::Physics& physics = engine.addService<engine::Physics>();

    GroundScene(int cells, int triggers) {
        auto mesh = std::make_shared<engine::Mesh>(
            engine::Mesh::grid("ground", glm::vec3(0.0f), {16.0f, 64.0f}, cells, cells));
        engine.scene().createObject("Ground").addComponent<engine::MeshCollider>(mesh);
        for (int i = 0; i < triggers; ++i) {
            engine::GameObject& p = engine.scene().createObject("PathPoint");
            p.transform().setPosition({-5.0f - static_cast<float>(i % 20), i * 0.1f, -2.0f});
            p.addComponent<engine::SphereCollider>(0.2f).setTrigger(true);
        }
        // Builds the tree outside the timing.
        physics.raycast({1.0f, 1.0f, -2.0f}, {0.0f, 0.0f, 1.0f}, 10.0f);
    }
};

void RaysAlongZ(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    GroundScene scene(cells, static_cast<int>(state.range(1)));
    std::uint32_t seed = 12345;
    auto unit = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    std::int64_t hits = 0;
    for (auto _ : state) {
        const glm::vec3 origin(unit() * 16.0f, unit() * 64.0f, -2.0f);
        const auto hit = scene.physics.raycast(origin, {0.0f, 0.0f, 1.0f}, 10.0f);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["vertices"] = static_cast<double>((cells + 1) * (cells + 1));
    state.counters["rays/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (hits != state.iterations()) state.SkipWithError("a ray over the grid missed it");
}
BENCHMARK(RaysAlongZ)
    ->ArgNames({"cells", "triggers"})
    ->Args({99, 0})
    ->Args({99, 500})
    ->Args({1000, 0})
    ->Args({1000, 500})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
