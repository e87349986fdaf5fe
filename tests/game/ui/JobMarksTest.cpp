// The order mark over the objects that wait for a worker: on the stand-in
// art, and with the data set's own picture drawn where a player sees it.
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "game/level/Level.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "game/ui/IngameFrame.h"
#include "tests/support/DataSetPackages.h"
#include "tests/support/GameShotFixture.h"
#include "tests/support/InterfaceArt.h"
#include "tests/support/RecordingRender2D.h"
#include "tests/support/ShotFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace ruvo;

namespace {

// The middle of the picture a drawn sprite shows (it is neither scaled nor
// turned), in the coordinates it is drawn in.
LevelPoint drawnMiddle(const velmara::video::Sprite& sprite)
{
    const velmara::video::AtlasFrame* frame = sprite.currentFrame();
    if (frame == nullptr)
        return LevelPoint{INT_MIN, INT_MIN};
    return LevelPoint{sprite.x + sprite.offsetX - sprite.pivotX + frame->offsetX + (frame->right - frame->left) / 2,
                      sprite.y + sprite.offsetY - sprite.pivotY + frame->offsetY + (frame->bottom - frame->top) / 2};
}

// One queued palm at the point, the mark's only target.
struct OneQueuedJob {
    explicit OneQueuedJob(LevelPoint at)
    {
        LevelJob job;
        job.target = new Palm01(40);  // the queue's reference
        job.actionBit = 1;
        job.target->setPosition(at);
        level.jobs.push_back(job);
    }
    Level level;
};

TEST(JobMarks, OnEveryQueuedJobAndEveryWorkerRunningToItsJobOnly)
{
    velmara::test::InterfaceArt art;
    ASSERT_NE(initIngameFrameSprite(), nullptr);
    EXPECT_EQ(g_frameSprite29->frameIndex, 29u);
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
        // Centred on itself: the stand-in frame has its origin at its corner.
        const LevelPoint middle = drawnMiddle(*g_frameSprite29);
        EXPECT_EQ(middle.x, walkedTo->getCenter().x);
        EXPECT_EQ(middle.y, walkedTo->getCenter().y);
    }
    deleteIngameFrameSprite();
    EXPECT_EQ(g_frameSprite29, nullptr);
    // Without the mark nothing is drawn, and nothing breaks.
    Level empty;
    velmara::test::RecordingRender2D render;
    drawJobMarks(empty);
    EXPECT_TRUE(render.drawn.empty());
}

#ifdef RUVO_DATA_DIR

TEST(JobMarks, TheShippedMarkIsCentredOnItsObject)
{
    velmara::test::DataSetPackages packages(RUVO_DATA_DIR);
    ASSERT_NE(initIngameFrameSprite(), nullptr);
    {
        OneQueuedJob queued(LevelPoint{400, 300});
        velmara::test::RecordingRender2D render;
        drawJobMarks(queued.level);
        ASSERT_EQ(render.drawn.size(), 1u);
        const LevelPoint centre = queued.level.jobs[0].target->getCenter();
        const LevelPoint middle = drawnMiddle(*g_frameSprite29);
        EXPECT_EQ(middle.x, centre.x);
        EXPECT_EQ(middle.y, centre.y);
    }
    deleteIngameFrameSprite();
}

class JobMarkShot : public velmara::test::GameShotFixture {
protected:
    void SetUp() override
    {
        if (!open(1366, 768, RUVO_DATA_DIR))
            return;
        addPackage("data.dpak");
    }
};

// The mark as the screen shows it: the box round every pixel it changed
// has its middle on the object's centre.
TEST_F(JobMarkShot, TheMarkIsDrawnCentredOnTheObjectThatWaits)
{
    constexpr uint32_t kGround = 0x3a6b2a;
    ASSERT_NE(initIngameFrameSprite(), nullptr);
    OneQueuedJob queued(LevelPoint{683, 384});
    const platform::d3dgl::testing::Pixels shot = shoot(0xFF000000u | kGround, [&] { drawJobMarks(queued.level); });
    deleteIngameFrameSprite();
    ASSERT_EQ(shot.width, 1366u);
    velmara::test::writeShot(shot, RUVO_DATA_DIR "/job_mark_shot.png");
    int32_t left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (unsigned y = 0; y < shot.height; ++y) {
        for (unsigned x = 0; x < shot.width; ++x) {
            if (velmara::test::near(shot.at(x, y), kGround, 6))
                continue;
            left = std::min(left, int32_t(x));
            right = std::max(right, int32_t(x));
            top = std::min(top, int32_t(y));
            bottom = std::max(bottom, int32_t(y));
        }
    }
    ASSERT_LE(left, right) << "the mark is drawn";
    const LevelPoint centre = queued.level.jobs[0].target->getCenter();
    EXPECT_NEAR((left + right) / 2, centre.x, 2) << left << ".." << right;
    EXPECT_NEAR((top + bottom) / 2, centre.y, 3) << top << ".." << bottom;
}

#endif

} // namespace
