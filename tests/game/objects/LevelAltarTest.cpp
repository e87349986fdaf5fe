// The altar over the data set: a ruined altar repaired through its repair
// button (which it keeps while workers are sick), the cure offered only
// while a worker is sick and ordered through the level's input on the cure
// sign, the sick worker walking to a cure cell, praying, cured one second
// before the end and going back to work, short cures that still cure, the
// cure's sparkles, and the cure sign that is never deleted as a heap button.
#include "engine/filesystem/Providers.h"
#include "engine/input/Mouse.h"
#include "game/level/LevelGrid.h"
#include "game/objects/LevelAltar.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "game/ui/ContextButton.h"
#include "tests/game/objects/LevelFileFixture.h"
#include "tests/support/LevelPlacing.h"
#include "tests/support/LevelWriter.h"
#include "tests/support/MemoryProvider.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <string>

using namespace ruvo;
using velmara::test::cell;
using velmara::test::LevelWriter;
namespace mouse = velmara::input::mouse;

namespace {

#ifdef RUVO_DATA_DIR

constexpr uint32_t kCure = 1024;
constexpr uint32_t kRepair = 64;
constexpr unsigned kWorkersCured = 9;

class Altar : public testsupport::LevelFileFixture<LevelAltar> {
protected:
    // A hut, an altar (ruined or not), a palm, two workers and a task
    // that keeps the level running.
    void load(bool ruined)
    {
        LevelWriter file("lvl_altar");
        file.settings(100, 100, 0, 0, 0, 600);
        file.task("resource", "wood", 1000);
        file.object("building", cell(8, 10)).set("type", "hut").set("grade", 1ll);
        auto& altarElement = file.object("building", cell(14, 13)).set("type", "altar");
        if (ruined)
            altarElement.set("destroyed", "true");
        file.object("tree", cell(18, 8)).set("type", "palm01");
        file.worker(cell(10, 11));
        file.worker(cell(11, 12));
        LevelFileFixture::load(file, "levels/lvl_altar.xml");
        ASSERT_FALSE(HasFatalFailure());
        altar = first<LevelAltar>();
        ASSERT_NE(altar, nullptr);
        ASSERT_EQ(level.workers.size(), 2u);
        // The workers are rescued: a route to the hut exists.
        frame();
        for (LevelWorker* worker : level.workers)
            ASSERT_NE(worker->state, kWorkerNew);
    }
    bool heapButton() const { return altar->contextButton != nullptr && !altar->showsCureSign(); }

    LevelAltar* altar = nullptr;
};

TEST_F(Altar, ARuinedAltarIsRepairedThroughItsRepairButtonEvenWhileAWorkerIsSick)
{
    load(true);
    LevelWorker* healthy = level.workers[0];
    LevelWorker* sick = level.workers[1];
    sick->askHelp(true);
    frame();
    ASSERT_TRUE(altar->ruined);
    EXPECT_EQ(altar->getActionMask(), kRepair) << "no cure at a ruin";
    ASSERT_TRUE(heapButton()) << "the repair button, not the cure sign";
    EXPECT_EQ(altar->contextButton->id, kRepair);
    EXPECT_EQ(altar->contextButton->firstColour, 0xFF70B8FFu);
    EXPECT_EQ(altar->contextButton->secondColour, 0xFF6A4A2Bu);
    EXPECT_TRUE(altar->contextButton->button->enabled);

    click(*altar);
    ASSERT_TRUE(altar->actionRunning);
    EXPECT_EQ(altar->actionBit, kRepair);
    EXPECT_EQ(altar->grade, 0u);
    EXPECT_EQ(level.stock[kResourceWood], 100u - g_balance.objects.altar.repair.cost[kResourceWood]);
    std::vector<uint32_t> shown{altar->mainFrames.current};
    bool healthyWorked = false;
    for (int n = 0; n < 30 * 120 && altar->ruined; ++n) {
        frame();
        healthyWorked = healthyWorked || (healthy->state == kWorkerWorking && healthy->job.target == altar);
        EXPECT_NE(sick->state, kWorkerWorking) << "the sick do not build";
        if (altar->mainFrames.current != shown.back())
            shown.push_back(altar->mainFrames.current);
    }
    ASSERT_FALSE(altar->ruined);
    EXPECT_TRUE(healthyWorked);
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(altar->grade, 1u);
    EXPECT_FLOAT_EQ(altar->lives, float(altar->maxLives));
    // Repaired, it offers the cure to the worker still sick, on its sign.
    EXPECT_EQ(altar->getActionMask(), kCure);
    frame();
    EXPECT_TRUE(altar->showsCureSign());
    EXPECT_EQ(altar->contextButton->id, kCure);
}

TEST_F(Altar, NoCureIsOfferedWithoutASickWorkerAndTheSignComesAndGoesWithThem)
{
    load(false);
    frame();
    EXPECT_EQ(altar->getActionMask(), 0u);
    EXPECT_EQ(altar->getCurrentAction(), 0u);
    EXPECT_EQ(altar->contextButton, nullptr);
    click(*altar);
    EXPECT_FALSE(altar->actionRunning);
    EXPECT_TRUE(level.jobs.empty());

    level.workers[1]->askHelp(true);
    EXPECT_EQ(altar->getActionMask(), kCure);
    frame();
    ASSERT_TRUE(altar->showsCureSign());
    EXPECT_EQ(altar->contextButton->id, kCure);
    EXPECT_TRUE(altar->contextButton->button->enabled);
    EXPECT_EQ(altar->contextButton->firstColour, LevelAltar::kCureSignColour);
    // The sign needs a free worker too: with every worker sick it is off.
    level.workers[0]->askHelp(true);
    frame();
    EXPECT_FALSE(altar->contextButton->button->enabled);
    level.workers[0]->askHelp(false);
    level.workers[1]->askHelp(false);
    frame();
    EXPECT_EQ(altar->getActionMask(), 0u);
    EXPECT_EQ(altar->contextButton, nullptr) << "withdrawn, not deleted";
}

TEST_F(Altar, ASickWorkerOrderedThroughTheCureSignIsCuredOneSecondBeforeTheEndAndWorksAgain)
{
    load(false);
    LevelWorker* healthy = level.workers[0];
    LevelWorker* sick = level.workers[1];
    sick->askHelp(true);
    frame();
    ASSERT_TRUE(altar->showsCureSign());
    click(*altar);
    ASSERT_TRUE(altar->actionRunning);
    EXPECT_EQ(altar->actionBit, kCure);
    ASSERT_EQ(level.jobs.size(), 1u);
    frame();
    EXPECT_TRUE(level.jobs.empty());
    EXPECT_EQ(sick->state, kWorkerWalkingToJob) << "the cure goes to the sick worker";
    EXPECT_NE(healthy->job.target, altar);

    const float rate = g_balance.objects.altar.cure.rate;
    ASSERT_GT(rate, 0.0f);
    ASSERT_LT(3.5f * rate, 1.0f) << "the data's cure is long enough for its sparkles";
    float curedAt = -1.0f;
    float sparklesAt = -1.0f;
    LevelPoint sparklesOver{0, 0};
    bool prayed = false;
    bool onCureCell = false;
    for (int n = 0; n < 30 * 60 && (altar->actionRunning || sick->state == kWorkerWorking); ++n) {
        const float progress = altar->actionProgress;
        const bool wasActive = altar->cureEffect.active != 0;
        frame();
        if (sick->state == kWorkerWorking) {
            prayed = prayed || sick->animation == "pray";
            for (const WorkCell& cure : altar->cureCells)
                onCureCell = onCureCell || cure.gridIndex == sick->cellIndex;
        }
        if (!wasActive && altar->cureEffect.active != 0 && sparklesAt < 0.0f) {
            sparklesAt = altar->actionRunning ? altar->actionProgress : 1.0f;
            const LevelPoint feet = sick->tileToScreen();
            sparklesOver = LevelPoint{feet.x - altar->cureEffectPoint.x, feet.y - altar->cureEffectPoint.y};
        }
        if (curedAt < 0.0f && !sick->sick) {
            curedAt = altar->actionRunning ? altar->actionProgress : 1.0f;
            EXPECT_LT(progress, 1.0f - rate);
        }
    }
    EXPECT_TRUE(prayed);
    EXPECT_TRUE(onCureCell);
    EXPECT_FALSE(altar->actionRunning);
    // 3.5 s and 1 s before the end, within one frame's step.
    EXPECT_NEAR(sparklesAt, 1.0f - 3.5f * rate, rate * kFrame * 1.01f);
    EXPECT_EQ(sparklesOver.x, 0);
    EXPECT_EQ(sparklesOver.y, LevelAltar::kEffectRise);
    EXPECT_NEAR(curedAt, 1.0f - rate, rate * kFrame * 1.01f);
    EXPECT_FALSE(sick->sick);
    EXPECT_EQ(level.statistics[kWorkersCured], 1u);
    EXPECT_EQ(level.countFreeWorkers(), 2u);
    EXPECT_EQ(altar->getActionMask(), 0u);
    frame();
    EXPECT_EQ(altar->contextButton, nullptr);

    // Back at work: with the other worker sick now, the cured one takes a
    // palm's felling.
    healthy->askHelp(true);
    for (int n = 0; n < 60 && sick->state != kWorkerIdle; ++n)
        frame();
    Tree* palm = first<Tree>();
    ASSERT_NE(palm, nullptr);
    ASSERT_TRUE(level.placeOrder(palm, 1));
    frame();
    EXPECT_EQ(sick->state, kWorkerWalkingToJob);
    EXPECT_EQ(sick->job.target, palm);
    EXPECT_NE(healthy->state, kWorkerWalkingToJob);
}

TEST_F(Altar, CuresOfASecondOrLessStillCureAndShowNoSparkles)
{
    load(false);
    LevelWorker* sick = level.workers[1];
    for (const float seconds : {1.0f, 0.5f}) {
        SCOPED_TRACE(seconds);
        g_balance.objects.altar.cure.rate = 1.0f / seconds;
        sick->askHelp(true);
        frame();
        ASSERT_TRUE(altar->showsCureSign());
        click(*altar);
        ASSERT_TRUE(altar->actionRunning);
        for (int n = 0; n < 30 * 60 && (altar->actionRunning || sick->state == kWorkerWorking); ++n) {
            frame();
            EXPECT_EQ(altar->cureEffect.active, 0u);
        }
        EXPECT_FALSE(altar->actionRunning);
        EXPECT_FALSE(sick->sick) << "cured";
        EXPECT_EQ(altar->getActionMask(), 0u) << "nothing more to cure";
        for (int n = 0; n < 30 && sick->state != kWorkerIdle; ++n)
            frame();
    }
    EXPECT_EQ(level.statistics[kWorkersCured], 2u);

    // At the altar alone: the step that reaches the end cures, and so does
    // the completion of a cure whose worker the step did not find.
    g_balance.objects.altar.cure.rate = 1.0f;
    sick->askHelp(true);
    altar->startAction(kCure);
    sick->state = kWorkerWorking;
    sick->job.assign(LevelJob{altar, kCure, 1});
    altar->actionProgress = 0.5f;
    EXPECT_TRUE(altar->progressAction(kCure, 0.6f));
    EXPECT_TRUE(sick->sick) << "the crossing at 0 was before this step";
    altar->completeAction();
    EXPECT_FALSE(sick->sick);
    sick->setIdle();
}

TEST_F(Altar, LeavingTheLevelWhileTheCureSignShowsTearsDownCleanly)
{
    load(false);
    level.workers[1]->askHelp(true);
    frame();
    ASSERT_TRUE(altar->showsCureSign());
    // Ruined under the sign: the repair button takes its place, the sign
    // stays the altar's.
    altar->destroy(1000);
    ASSERT_TRUE(altar->ruined);
    ASSERT_TRUE(heapButton());
    EXPECT_EQ(altar->contextButton->id, kRepair);
    frame();
    EXPECT_TRUE(heapButton());
    // Repaired again, the repair button goes and the sign comes back.
    altar->startAction(kRepair);
    altar->actionProgress = 1.0f;
    altar->completeAction();
    ASSERT_TRUE(altar->showsCureSign());
    frame();
    ASSERT_TRUE(altar->showsCureSign());
    // The level goes with the sign shown and the worker sick (ASan checks
    // that nothing frees the sign).
    level.clear();
    altar = nullptr;
    EXPECT_TRUE(level.objects.empty());

    // The same for an altar on its own.
    auto* alone = new LevelAltar(cell(14, 13));
    alone->contextButton = &alone->cureSign;
    alone->release();
}

TEST_F(Altar, ItsCellsGlowFiresAndSave)
{
    load(false);
    // The cure cells are the "cure" group's, apart from the work cells, and
    // lie on open ground.
    const std::vector<WorkCell>& cure = altar->getCells(kCure);
    const std::vector<WorkCell>& work = altar->getCells(kRepair);
    ASSERT_EQ(cure.size(), g_balance.objects.altar.curePoints.count);
    EXPECT_EQ(&cure, &altar->cureCells);
    EXPECT_EQ(&work, &altar->workCells);
    EXPECT_FALSE(work.empty());
    for (const std::vector<WorkCell>* cells : {&cure, &work})
        for (const WorkCell& at : *cells) {
            ASSERT_LT(at.gridIndex, Level::kCellCount);
            EXPECT_NE(level.unitsGrid[at.gridIndex].cost, 0u) << at.shift.x << "," << at.shift.y;
            EXPECT_FALSE(altar->coversCell(at.gridIndex));
        }
    EXPECT_EQ(cure[0].gridIndex, cell(14, 14));

    // The glow over the intact altar and the two fires, burning at once.
    EXPECT_EQ(altar->glow.frameIndex, LevelAltar::kGlowFrame);
    ASSERT_GT(altar->fire[0].maxParticles, 0u) << "the fire emitter loaded";
    ASSERT_GT(altar->cureEffect.maxParticles, 0u) << "the cure emitter loaded";
    EXPECT_GT(altar->fire[0].liveCount, 0u);
    EXPECT_GT(altar->fire[1].liveCount, 0u);
    const LevelPoint point{altar->mainSprite->x, altar->mainSprite->y};
    EXPECT_FLOAT_EQ(altar->fire[0].position.x, float(point.x - 70));
    EXPECT_FLOAT_EQ(altar->fire[0].position.y, float(point.y - 59));
    EXPECT_FLOAT_EQ(altar->fire[1].position.x, float(point.x - 22));
    EXPECT_FLOAT_EQ(altar->fire[1].position.y, float(point.y - 47));
    // Run ahead before the altar was placed, the flames burn in the bowls.
    for (const auto& flame : altar->fire)
        for (uint32_t i = 0; i < flame.liveCount; ++i) {
            EXPECT_NEAR(flame.live[i]->position.x, flame.position.x, 40.0f);
            EXPECT_NEAR(flame.live[i]->position.y, flame.position.y, 60.0f);
        }
    velmara::test::RecordingRender2D render;
    altar->draw(kLayerBody);
    EXPECT_EQ(render.countOf(&altar->glow), 1u);
    EXPECT_EQ(render.emitters.size(), 2u);
    // The glow pulses.
    const uint8_t before = altar->glow.alpha;
    for (int n = 0; n < 10; ++n)
        frame();
    EXPECT_NE(altar->glow.alpha, before);
    // A ruin shows neither.
    altar->destroy(1000);
    render.drawn.clear();
    render.emitters.clear();
    altar->draw(kLayerBody);
    EXPECT_EQ(render.countOf(&altar->glow), 0u);
    EXPECT_TRUE(render.emitters.empty());
    EXPECT_EQ(saved(*altar), "<building type=\"altar\" destroyed=\"true\" position=\"" +
                                 std::to_string(cell(14, 13)) + "\"/>");
    altar->setRuined(false);
    altar->setGrade(1);
    EXPECT_EQ(saved(*altar), "<building type=\"altar\" grade=\"1\" position=\"" + std::to_string(cell(14, 13)) +
                                 "\"/>");
}

#endif

} // namespace
