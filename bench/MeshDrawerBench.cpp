// Cost of the ground painter: one painted triangle must not cost the size of the ground, and
// clearing a path costs what was painted since the last reset, not the whole run's history.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/geometry/Mesh.h"
#include "ground/MeshDrawer.h"

namespace {

using drill::MeshDrawer;
using Channel = drill::MeshDrawer::ColorChannel;

// A square ground of side x side vertices, registered and reset, as the ground loader does.
struct Ground {
    int cells;
    engine::Mesh mesh;

    explicit Ground(int side)
        : cells(side - 1),
          mesh(engine::Mesh::grid("ground", glm::vec3(0.0f), glm::vec2(float(side - 1)), side - 1,
                                  side - 1)) {
        MeshDrawer::ResetState();
        engine::Mesh* meshes[] = {&mesh};
        MeshDrawer::InitMeshesData(meshes);
        MeshDrawer::DrawReset();
        mesh.takeColorChanges();
    }
    ~Ground() { MeshDrawer::ResetState(); }

    // One of the two triangles of cell (column, row).
    int triangle(int column, int row, int half) const { return 2 * (row * cells + column) + half; }

    // The triangles under a round brush of `radius` cells centred on cell (column, row).
    void brush(int column, int row, int radius, std::vector<int>& out) const {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const int c = column + dx, r = row + dy;
                if (dx * dx + dy * dy > radius * radius || c < 0 || r < 0 || c >= cells ||
                    r >= cells)
                    continue;
                out.push_back(triangle(c, r, (dx + dy) & 1));
            }
    }
};

// The drill's mining circle moving across the middle of the ground: the same few hundred
// triangles on any ground size, so a difference between sizes is the cost of the size.
void BM_DrawTriangleById(benchmark::State& state) {
    Ground ground(static_cast<int>(state.range(0)));
    std::vector<int> sweep;
    const int row = ground.cells / 2;
    for (int column = 5; column < 95; ++column) ground.brush(column, row, 3, sweep);

    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            MeshDrawer::DrawTriangleById(&ground.mesh, sweep[i], nullptr, Channel::Red));
        if (++i == sweep.size()) {
            // A new path and a frame's upload, so the next sweep paints fresh ground again.
            state.PauseTiming();
            MeshDrawer::ClearNonDrilledPaths();
            ground.mesh.takeColorChanges();
            i = 0;
            state.ResumeTiming();
        }
    }
    state.counters["vertices"] = double(ground.mesh.vertexCount());
}
BENCHMARK(BM_DrawTriangleById)->Arg(100)->Arg(1000);  // 10,000 and 1,000,000 vertices

// Triangles anywhere on the ground: the worst case for the caches, for comparison only.
void BM_DrawTriangleByIdScattered(benchmark::State& state) {
    Ground ground(static_cast<int>(state.range(0)));
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> any(0, int(ground.mesh.triangleCount()) - 1);
    std::vector<int> ids(4096);
    for (int& id : ids) id = any(rng);

    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            MeshDrawer::DrawTriangleById(&ground.mesh, ids[i], nullptr, Channel::GreenAndRed));
        i = (i + 1) % ids.size();
    }
    state.counters["vertices"] = double(ground.mesh.vertexCount());
}
BENCHMARK(BM_DrawTriangleByIdScattered)->Arg(100)->Arg(1000);

// A typical dig on a ground of about 240,000 triangles: a path drawn across the ground with a
// brush, the drill digging the first two thirds of it, then a new path clears the rest.
void BM_ClearNonDrilledPathsAfterADig(benchmark::State& state) {
    Ground ground(347);
    std::vector<int> path, tunnel;
    const int frames = 300;
    for (int f = 0; f < frames; ++f) {
        const double t = double(f) / frames;
        const int column = 20 + int(300 * t);
        const int row = 170 + int(80 * std::sin(6.0 * t));
        ground.brush(column, row, 2, path);
        if (f < 2 * frames / 3) ground.brush(column, row, 1, tunnel);
    }

    std::size_t listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MeshDrawer::DrawReset();
        for (int id : path) MeshDrawer::DrawTriangleById(&ground.mesh, id, nullptr, Channel::Red);
        for (int id : tunnel)
            MeshDrawer::DrawTriangleById(&ground.mesh, id, nullptr, Channel::GreenAndRed);
        listed = MeshDrawer::MeshesData()[0]->SavedPathTriangleIds().size();
        state.ResumeTiming();

        MeshDrawer::ClearNonDrilledPaths();
    }
    state.counters["paints"] = double(path.size() + tunnel.size());
    state.counters["listedBefore"] = double(listed);
    state.counters["listedAfter"] =
        double(MeshDrawer::MeshesData()[0]->SavedPathTriangleIds().size());
    state.counters["vertices"] = double(ground.mesh.vertexCount());
}
BENCHMARK(BM_ClearNonDrilledPathsAfterADig)->Unit(benchmark::kMicrosecond);

// Many digs in one level with no reset between them (every new path clears the old one): the
// saved list stays within the ground's vertex count however long the level lasts.
void BM_ClearNonDrilledPathsAfterManyDigs(benchmark::State& state) {
    Ground ground(347);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> start(20, 320);
    for (int dig = 0; dig < 200; ++dig) {
        int column = start(rng), row = start(rng);
        std::vector<int> stroke;
        for (int f = 0; f < 100; ++f) {
            column = std::min(ground.cells - 3, column + 1);
            row = std::min(ground.cells - 3, row + (f % 3 == 0));
            stroke.clear();
            ground.brush(column, row, 2, stroke);
            for (int id : stroke)
                MeshDrawer::DrawTriangleById(&ground.mesh, id, nullptr, Channel::Red);
            stroke.clear();
            ground.brush(column, row, 1, stroke);
            for (int id : stroke)
                MeshDrawer::DrawTriangleById(&ground.mesh, id, nullptr, Channel::GreenAndRed);
        }
        MeshDrawer::ClearNonDrilledPaths();
    }
    for (auto _ : state) MeshDrawer::ClearNonDrilledPaths();
    state.counters["listed"] = double(MeshDrawer::MeshesData()[0]->SavedPathTriangleIds().size());
    state.counters["vertices"] = double(ground.mesh.vertexCount());
}
BENCHMARK(BM_ClearNonDrilledPathsAfterManyDigs)->Unit(benchmark::kMicrosecond);

// The restart whitens the ground again: a dig's tunnel on a ground of about 1,000,000
// vertices, where most vertices were never drawn on and are only looked at.
void BM_DrawResetAfterADig(benchmark::State& state) {
    Ground ground(1000);
    std::vector<int> tunnel;
    for (int f = 0; f < 600; ++f)
        ground.brush(500 + int(200 * std::sin(f * 0.01)), 50 + f, 4, tunnel);
    std::size_t whitened = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int id : tunnel)
            MeshDrawer::DrawTriangleById(&ground.mesh, id, nullptr, Channel::GreenAndRed);
        ground.mesh.takeColorChanges();
        state.ResumeTiming();

        MeshDrawer::DrawReset();
        whitened = ground.mesh.takeColorChanges().vertices.size();
    }
    if (whitened == 0) state.SkipWithError("the reset whitened nothing");
    for (const engine::Color32& c : ground.mesh.colors())
        if (c.r != 255 || c.g != 255 || c.b != 255) {
            state.SkipWithError("a vertex was left drawn on");
            break;
        }
    state.counters["whitened"] = double(whitened);
    state.counters["vertices"] = double(ground.mesh.vertexCount());
}
BENCHMARK(BM_DrawResetAfterADig)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
