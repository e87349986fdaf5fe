// The fog of a level file that asks for it: the veil the lit totems clear
// with a soft edge, its drift, and workers kept to where it has lifted.
#include "engine/video/Vertex.h"
#include "engine/video/VertexBuffer.h"
#include "game/level/LevelFog.h"
#include "game/objects/LevelTotem.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "tests/game/objects/LevelFileFixture.h"

#include <gtest/gtest.h>

using namespace ruvo;
using velmara::test::cell;
using velmara::test::LevelWriter;

namespace {

#ifdef RUVO_DATA_DIR

class Fog : public testsupport::LevelFileFixture<LevelTotem> {
protected:
    // A fog level with lit totems of a radius at (column, row) pairs.
    void loadWithTotems(unsigned radius, std::initializer_list<GridCell> totems, const char* fog = "true")
    {
        LevelWriter writer;
        writer.settings(0, 0, 0, 0, 0, 600).set("fog", fog);
        for (const GridCell& at : totems)
            writer.object("totem", cell(at.column, at.row)).set("active", "true").set("radius", (long long)radius);
        load(writer);
    }
    uint32_t alpha(uint32_t i, uint32_t j) const
    {
        return level.fogLayer->mesh.vertexBuffer()->data()[j * 85 + i].colour >> 24;
    }
};

// Radius 2 is 36 lattice steps squared: whole fog from there, none within
// 23, thinner between; where two totems thin it the clearer value stays.
TEST_F(Fog, LitTotemsClearTheVerticesRoundThemWithASoftEdge)
{
    loadWithTotems(2, {{10, 13}, {13, 13}});  // centres (30, 39) and (39, 39)
    EXPECT_EQ(alpha(30, 39), 0u);
    EXPECT_EQ(alpha(30, 35), 0u);   // d 16
    EXPECT_EQ(alpha(25, 41), 114u); // d 29: (29 - 23) * 248 / 13
    EXPECT_EQ(alpha(25, 36), 209u); // d 34
    EXPECT_EQ(alpha(24, 39), 248u); // d 36
    EXPECT_EQ(alpha(0, 0), 248u);
    EXPECT_EQ(alpha(34, 36), 38u);  // d 25 from the first, 34 from the second
    EXPECT_EQ(alpha(35, 36), 38u);  // and the other way round
    EXPECT_FALSE(level.isCellFogged(cell(8, 14)));  // 4 + 1 - 1 <= 4
    EXPECT_TRUE(level.isCellFogged(cell(8, 15)));
    EXPECT_EQ(level.unitsGrid[cell(8, 15)].cost, 0u);
    EXPECT_NE(level.unitsGrid[cell(8, 14)].cost, 0u);
}

// Light reaching past the lattice's borders stops there rather than
// spilling into the next row or off the buffer (the sanitizer watches).
TEST_F(Fog, TotemsAtTheMapsEdgesWriteOnlyInsideTheLattice)
{
    loadWithTotems(5, {{0, 7}, {27, 17}, {8, 26}, {17, 0}});
    EXPECT_EQ(alpha(0, 21), 0u);
    EXPECT_EQ(alpha(84, 51), 0u);
    EXPECT_EQ(alpha(24, 81), 0u);
    EXPECT_EQ(alpha(51, 0), 0u);
    EXPECT_EQ(alpha(0, 52), 248u);  // where (85, 51) would have spilt
    EXPECT_EQ(alpha(3, 50), 248u);
    EXPECT_FALSE(level.isCellFogged(cell(27, 17)));
}

// 100 s take the picture once round; the level's frames slide it on.
TEST_F(Fog, TheDriftWrapsAndTheTextureFollows)
{
    loadWithTotems(1, {});
    LevelFog& fog = *level.fogLayer;
    fog.update(100.0f);
    EXPECT_NEAR(fog.driftU, 0.0f, 1e-6f);
    for (int step = 0; step < 30; ++step)
        frame();
    EXPECT_NEAR(fog.driftU, -0.01f, 1e-4f);
    EXPECT_EQ(fog.driftV, 0.0f);
    const velmara::video::Vertex* vertices = fog.mesh.vertexBuffer()->data();
    EXPECT_FLOAT_EQ(vertices[84].u, fog.driftU + 1.4f * 84 / 85);
    EXPECT_FLOAT_EQ(vertices[81 * 85].v, 2.0f * 81 / 82);
}

TEST_F(Fog, ALevelWithoutFogHasNoLayerAndEveryCellOpen)
{
    loadWithTotems(1, {{12, 13}}, "false");
    EXPECT_EQ(level.fogLayer, nullptr);
    for (uint32_t i = 0; i < LevelGrid::kCellCount; ++i) {
        EXPECT_FALSE(level.isCellFogged(i));
        EXPECT_TRUE(level.unitsGrid[i].cost != 0 || level.objectAtCell(i) != nullptr) << i;
    }
}

// A worker in a totem's patch wanders and works only there; once the totem
// goes out the next refresh closes the patch and no route leads into it.
TEST_F(Fog, WorkersWalkOnlyWhereTheFogHasLifted)
{
    LevelWriter writer;
    writer.settings(0, 0, 0, 0, 0, 600).set("fog", "true");
    writer.object("totem", cell(12, 13)).set("active", "true").set("radius", 3LL);
    writer.object("tree", cell(14, 13)).set("type", "palm01");
    writer.object("tree", cell(20, 13)).set("type", "palm01");
    load(writer);
    auto* worker = new LevelWorker(cell(10, 13));
    worker->state = kWorkerIdle;
    level.addWorker(worker);
    auto* near = dynamic_cast<Tree*>(level.objectAtCell(cell(14, 13)));
    auto* far = dynamic_cast<Tree*>(level.objectAtCell(cell(20, 13)));
    ASSERT_TRUE(near != nullptr && far != nullptr);
    EXPECT_TRUE(far->disabled);
    EXPECT_EQ(level.queueJobs(far, 1, 1), 0u);
    EXPECT_EQ(level.queueJobs(near, 1, 1), 1u);
    bool choppedNear = false;
    for (int i = 0; i < 30 * 30; ++i) {
        frame();
        EXPECT_FALSE(level.isCellFogged(worker->cellIndex)) << worker->cellIndex;
        choppedNear = choppedNear || worker->job.target == near;
    }
    EXPECT_TRUE(choppedNear);

    std::vector<uint32_t> route;
    ASSERT_TRUE(level.findRouteToCell(cell(10, 13), cell(12, 15), route));
    first<LevelTotem>()->lit = false;
    level.fogLayer->refresh(&level);
    level.rebuildOccupancy();
    EXPECT_TRUE(level.isCellFogged(cell(11, 13)));
    EXPECT_FALSE(level.findRouteToCell(cell(10, 13), cell(12, 15), route));
}

#endif

} // namespace
