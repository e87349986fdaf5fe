// One route search across the whole map, from its first cell to its last,
// over open ground and through walls with gaps at alternating ends.
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using ruvo::Level;
using ruvo::LevelGrid;

void searchCornerToCorner(benchmark::State& state, Level& level)
{
    level.rebuildOccupancy();
    std::vector<uint32_t> route;
    for (auto _ : state) {
        const bool found = level.findRouteToCell(0, LevelGrid::kCellCount - 1, route);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["route_cells"] = double(route.size());
}

void BM_RouteAcrossOpenMap(benchmark::State& state)
{
    Level level;
    searchCornerToCorner(state, level);
}

// Every third row is a wall but for one cell, at its right end and its
// left end by turns: the route winds through the whole map.
void BM_RouteThroughWalls(benchmark::State& state)
{
    Level level;
    for (int32_t row = 2; row < LevelGrid::kRowCount - 1; row += 3) {
        const LevelGrid::Row& r = LevelGrid::s_rows[row];
        const bool gapRight = (row / 3) % 2 == 0;
        for (int32_t k = 0; k < r.cells; ++k) {
            const bool gap = gapRight ? k == r.cells - 1 : k == 0;
            if (!gap)
                level.blocked[LevelGrid::cellIndex(r.firstColumn + k, row)] = 1;
        }
    }
    searchCornerToCorner(state, level);
}

} // namespace

BENCHMARK(BM_RouteAcrossOpenMap);
BENCHMARK(BM_RouteThroughWalls);
BENCHMARK_MAIN();
