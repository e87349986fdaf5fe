// The order mark over the objects that wait for a worker.
#include "engine/video/Sprite.h"
#include "game/level/Level.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "game/ui/IngameFrame.h"
#include "tests/support/InterfaceArt.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>

using namespace ruvo;

namespace {

TEST(JobMarks, OnEveryQueuedJobAndEveryWorkerRunningToItsJobOnly)
{
    velmara::test::InterfaceArt art;
    ASSERT_NE(initIngameFrameSprite(), nullptr);
    EXPECT_EQ(g_frameSprite29->frameIndex, 29u);
    // Centred on itself: 32 x 32 in the stand-in atlas.
    EXPECT_EQ(g_frameSprite29->pivotX, 16);
    EXPECT_EQ(g_frameSprite29->pivotY, 16);
    {
        Level level;
        LevelObject* queued[2] = {new Palm01(40), new Palm01(80)};
        for (LevelObject* object : queued) {
            LevelJob job;
            job.target = object;  // the queue's reference
            job.actionBit = 1;
            level.jobs.push_back(job);
        }
        queued[0]->setPosition(LevelPoint{300, 200});
        queued[1]->setPosition(LevelPoint{500, 260});
        LevelObject* walkedTo = new Palm01(120);
        walkedTo->setPosition(LevelPoint{700, 320});
        LevelObject* worked = new Palm01(160);
        for (LevelObject* target : {walkedTo, worked}) {
            auto* worker = new LevelWorker(10);
            worker->state = target == walkedTo ? kWorkerWalkingToJob : kWorkerWorking;
            worker->job.target = target;  // the worker's reference
            level.workers.push_back(worker);
        }
        velmara::test::RecordingRender2D render;
        drawJobMarks(level);
        ASSERT_EQ(render.drawn.size(), 3u);
        const LevelObject* expected[3] = {queued[0], queued[1], walkedTo};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(render.drawn[i].frame, 29u);
            EXPECT_EQ(render.drawn[i].x, expected[i]->getCenter().x);
            EXPECT_EQ(render.drawn[i].y, expected[i]->getCenter().y);
        }
    }
    deleteIngameFrameSprite();
    EXPECT_EQ(g_frameSprite29, nullptr);
    // Without the mark nothing is drawn, and nothing breaks.
    Level empty;
    velmara::test::RecordingRender2D render;
    drawJobMarks(empty);
    EXPECT_TRUE(render.drawn.empty());
}

} // namespace
