// One route search across the whole map, from its first cell to its last,
// over open ground and through walls with gaps at alternating ends.
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
// left end by turns (a column the rows above and below hold too): the
// route winds through the whole map.
void BM_RouteThroughWalls(benchmark::State& state)
{
    Level level;
    for (int32_t row = 2; row < LevelGrid::kRowCount - 1; row += 3) {
        const LevelGrid::Row& r = LevelGrid::s_rows[row];
        int32_t left = r.firstColumn;
        int32_t right = r.firstColumn + r.cells - 1;
        for (const int32_t next : {row - 1, row + 1}) {
            const LevelGrid::Row& n = LevelGrid::s_rows[next];
            left = std::max(left, n.firstColumn);
            right = std::min(right, n.firstColumn + n.cells - 1);
        }
        const int32_t gap = (row / 3) % 2 == 0 ? right : left;
        for (int32_t column = r.firstColumn; column < r.firstColumn + r.cells; ++column) {
            if (column != gap)
                level.blocked[LevelGrid::cellIndex(column, row)] = 1;
        }
    }
    searchCornerToCorner(state, level);
}

} // namespace

BENCHMARK(BM_RouteAcrossOpenMap);
BENCHMARK(BM_RouteThroughWalls);
BENCHMARK_MAIN();
