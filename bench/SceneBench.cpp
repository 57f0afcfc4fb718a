// Building and tearing down scenes of many objects (a restart destroys the ore and the route;
// the end of the game destroys everything): destroying n objects costs time in proportion to n.
// Each iteration builds the named number of objects (untimed) and destroys them all (timed):
// roots with a child each, half destroyed at the end of a frame and half at once.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace {

void BM_DestroyObjects(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    engine::Engine engine;
    engine.addService<engine::Physics>();
    engine::Scene& scene = engine.scene();
    std::vector<engine::GameObject*> roots;
    for (auto _ : state) {
        state.PauseTiming();
        roots.clear();
        for (int i = 0; i < count / 2; ++i) {
            engine::GameObject& root = scene.createObject("Piece");
            root.addComponent<engine::SphereCollider>(0.2f).setTrigger(true);
            scene.createObject("Marker", &root);
            roots.push_back(&root);
        }
        state.ResumeTiming();
        for (std::size_t i = 0; i < roots.size(); ++i) {
            if (i % 2 == 0)
                scene.destroy(*roots[i]);
            else
                scene.destroyImmediate(*roots[i]);
        }
        scene.flushDestroyed();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["objects"] = static_cast<double>(count);
}
BENCHMARK(BM_DestroyObjects)
    ->Arg(3000)
    ->Arg(30000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Half the children of one parent destroyed one by one in one frame (ore under its holder).
void BM_DestroyChildrenOfOneParent(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    engine::Engine engine;
    engine::Scene& scene = engine.scene();
    engine::GameObject& holder = scene.createObject("Holder");
    std::vector<engine::GameObject*> children;
    for (auto _ : state) {
        state.PauseTiming();
        children.clear();
        for (int i = 0; i < count; ++i) children.push_back(&scene.createObject("Ore", &holder));
        state.ResumeTiming();
        // Every other one: the survivors stay under the holder for the next round.
        for (std::size_t i = 0; i < children.size(); i += 2) scene.destroy(*children[i]);
        scene.flushDestroyed();
    }
    state.SetItemsProcessed(state.iterations() * count / 2);
}
BENCHMARK(BM_DestroyChildrenOfOneParent)
    ->Arg(3000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
