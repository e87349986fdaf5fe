// The fog of a level file that asks for it: the veil the lit totems clear,
// with a soft edge, over cells and mesh alike; its drift; and the workers,
// who walk only where the fog has lifted.
#include "engine/video/Vertex.h"
#include "engine/video/VertexBuffer.h"
#include "game/level/Level.h"
#include "game/level/LevelFog.h"
#include "game/level/LevelGrid.h"
#include "game/objects/LevelTotem.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "tests/game/objects/LevelFileFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace ruvo;
using velmara::test::cell;
using velmara::test::LevelWriter;

namespace {

#ifdef RUVO_DATA_DIR

class Fog : public testsupport::LevelFileFixture<LevelTotem> {
protected:
    LevelWriter fogLevel()
    {
        LevelWriter writer;
        writer.settings(0, 0, 0, 0, 0, 600).set("fog", "true");
        return writer;
    }
    static void totem(LevelWriter& writer, int32_t column, int32_t row, unsigned radius)
    {
        writer.object("totem", cell(column, row)).set("active", "true").set("radius", (long long)radius);
    }
    // The alpha of lattice vertex (i, j).
    uint32_t alpha(int32_t i, int32_t j) const
    {
        const AreaMask& mesh = level.fogLayer->mesh;
        return mesh.vertexBuffer()->data()[uint32_t(j) * mesh.columns() + uint32_t(i)].colour >> 24;
    }
    // What the level does whenever the fog may have changed.
    void refresh()
    {
        level.fogLayer->refresh(&level);
        level.rebuildOccupancy();
    }
};

// Two lit totems of radius 2 three cells apart: at 2 cells (36 lattice
// steps squared) the fog is whole, within 80 % of that (23) it is gone,
// between it thins; where both thin it, the clearer wins.
TEST_F(Fog, LitTotemsClearTheVerticesRoundThemWithASoftEdge)
{
    LevelWriter writer = fogLevel();
    totem(writer, 10, 13, 2);
    totem(writer, 13, 13, 2);
    load(writer);
    ASSERT_NE(level.fogLayer, nullptr);
    ASSERT_EQ(level.fogLayer->mesh.columns(), 85u);
    ASSERT_EQ(level.fogLayer->mesh.rows(), 82u);
    const int32_t i = 30;
    const int32_t j = 39;
    EXPECT_EQ(alpha(i, j), 0u);
    EXPECT_EQ(alpha(i, j - 4), 0u);                  // d 16
    EXPECT_EQ(alpha(i - 5, j), (25u - 23) * 248 / 13);  // 38
    EXPECT_EQ(alpha(i - 5, j + 2), (29u - 23) * 248 / 13);  // 114
    EXPECT_EQ(alpha(i - 5, j - 3), (34u - 23) * 248 / 13);  // 209
    EXPECT_EQ(alpha(i - 6, j), 248u);                // d 36
    EXPECT_EQ(alpha(i - 4, j - 5), 248u);            // d 41
    EXPECT_EQ(alpha(i, j - 7), 248u);                // beyond the square
    EXPECT_EQ(alpha(0, 0), 248u);
    // (34, 36) is d 25 from the first and d 34 from the second; (35, 36)
    // the other way round.
    EXPECT_EQ(alpha(i + 4, j - 3), 38u);
    EXPECT_EQ(alpha(i + 5, j - 3), 38u);

    // The cells each totem's light reaches are open, the rest stay covered.
    EXPECT_FALSE(level.isCellFogged(cell(10, 13)));
    EXPECT_FALSE(level.isCellFogged(cell(8, 14)));   // 4 + 1 - 1 <= 4
    EXPECT_TRUE(level.isCellFogged(cell(8, 15)));    // 4 + 4 - 1 > 4
    EXPECT_FALSE(level.isCellFogged(cell(15, 13)));
    EXPECT_TRUE(level.isCellFogged(cell(16, 13)));
    EXPECT_TRUE(level.isCellFogged(cell(11, 16)));
    EXPECT_EQ(level.unitsGrid[cell(16, 13)].cost, 0u);
    EXPECT_NE(level.unitsGrid[cell(8, 14)].cost, 0u);
}

// Totems on the map's corners and edges, their light reaching far past
// the lattice: it stops at the lattice's borders instead of spilling into
// the next row or off the buffer (the sanitizer watches the writes).
TEST_F(Fog, TotemsAtTheMapsEdgesWriteOnlyInsideTheLattice)
{
    LevelWriter writer = fogLevel();
    totem(writer, 0, 7, 5);
    totem(writer, 27, 17, 5);
    totem(writer, 8, 26, 5);
    totem(writer, 17, 0, 5);
    load(writer);
    ASSERT_NE(level.fogLayer, nullptr);
    EXPECT_EQ(alpha(0, 21), 0u);
    EXPECT_EQ(alpha(81, 51), 0u);
    EXPECT_EQ(alpha(84, 51), 0u);
    EXPECT_EQ(alpha(24, 78), 0u);
    EXPECT_EQ(alpha(24, 81), 0u);
    EXPECT_EQ(alpha(51, 0), 0u);
    // Past the right edge the next row begins: far from every totem.
    EXPECT_EQ(alpha(0, 52), 248u);
    EXPECT_EQ(alpha(3, 50), 248u);
    EXPECT_EQ(alpha(84, 81), 248u);
    EXPECT_FALSE(level.isCellFogged(cell(0, 7)));
    EXPECT_FALSE(level.isCellFogged(cell(27, 17)));
    EXPECT_TRUE(level.isCellFogged(cell(14, 13)));
}

// Each step the picture slides left and wraps: 100 s take it once round,
// and the texture coordinates follow it.
TEST_F(Fog, TheDriftWrapsAndTheTextureFollows)
{
    load(fogLevel());
    LevelFog& fog = *level.fogLayer;
    fog.update(100.0f);
    EXPECT_NEAR(fog.driftU, 0.0f, 1e-6f);
    int wraps = 0;
    for (int step = 0; step < 30 * 110; ++step) {
        const float before = fog.driftU;
        fog.update(1.0f / 30.0f);
        ASSERT_GT(fog.driftU, -1.0f);
        ASSERT_LT(fog.driftU, 1.0f);
        wraps += fog.driftU > before;
    }
    EXPECT_EQ(wraps, 1);
    EXPECT_NEAR(fog.driftU, -0.1f, 1e-3f);
    EXPECT_EQ(fog.driftV, 0.0f);
    const velmara::video::Vertex* vertices = fog.mesh.vertexBuffer()->data();
    EXPECT_FLOAT_EQ(vertices[0].u, fog.driftU);
    EXPECT_FLOAT_EQ(vertices[84].u, fog.driftU + 1.4f * 84 / 85);
    EXPECT_FLOAT_EQ(vertices[81 * 85].v, 2.0f * 81 / 82);
    // The level's frame drifts it too.
    const float before = fog.driftU;
    frame();
    EXPECT_LT(fog.driftU, before);
    EXPECT_FLOAT_EQ(vertices[0].u, fog.driftU);
}

TEST_F(Fog, ALevelWithoutFogHasNoLayerAndEveryCellOpen)
{
    LevelWriter writer;
    writer.settings(0, 0, 0, 0, 0, 600).set("fog", "false");
    writer.object("totem", cell(12, 13));
    load(writer);
    EXPECT_EQ(level.fogLayer, nullptr);
    for (uint32_t i = 0; i < LevelGrid::kCellCount; ++i) {
        EXPECT_FALSE(level.isCellFogged(i)) << i;
        if (level.objectAtCell(i) == nullptr) {
            EXPECT_NE(level.unitsGrid[i].cost, 0u) << i;
        }
    }
}

// A worker in the patch a totem clears wanders and works only there; when
// the totem goes out the fog closes over the patch at the next refresh and
// no job there can be reached any more.
TEST_F(Fog, WorkersWalkOnlyWhereTheFogHasLifted)
{
    LevelWriter writer = fogLevel();
    totem(writer, 12, 13, 3);
    writer.object("tree", cell(14, 13)).set("type", "palm01");
    writer.object("tree", cell(20, 13)).set("type", "palm01");
    load(writer);
    auto* worker = new LevelWorker(cell(10, 13));
    worker->state = kWorkerIdle;
    level.addWorker(worker);
    Tree* near = dynamic_cast<Tree*>(level.objectAtCell(cell(14, 13)));
    Tree* far = dynamic_cast<Tree*>(level.objectAtCell(cell(20, 13)));
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    EXPECT_FALSE(near->disabled);
    EXPECT_TRUE(far->disabled);

    // The covered palm offers no cell to work from; the open one does.
    EXPECT_EQ(level.queueJobs(far, 1, 1), 0u);
    EXPECT_EQ(level.queueJobs(near, 1, 1), 1u);
    std::set<uint32_t> visited;
    bool choppedNear = false;
    for (int i = 0; i < 30 * 30; ++i) {
        frame();
        visited.insert(worker->cellIndex);
        choppedNear = choppedNear || worker->job.target == near;
    }
    EXPECT_TRUE(choppedNear);
    EXPECT_TRUE(level.jobs.empty());
    for (const uint32_t index : visited)
        EXPECT_FALSE(level.isCellFogged(index)) << index;
    EXPECT_GT(visited.size(), 1u);

    // Out: the patch is covered again, and no route leads to a job there.
    LevelTotem* lit = first<LevelTotem>();
    ASSERT_NE(lit, nullptr);
    lit->lit = false;
    refresh();
    EXPECT_TRUE(level.isCellFogged(cell(11, 13)));
    EXPECT_EQ(level.unitsGrid[cell(11, 13)].cost, 0u);
    std::vector<uint32_t> route;
    EXPECT_FALSE(level.findRouteToCell(cell(10, 13), cell(12, 15), route));
    lit->lit = true;
    refresh();
    EXPECT_TRUE(level.findRouteToCell(cell(10, 13), cell(12, 15), route));
}

#endif

} // namespace
