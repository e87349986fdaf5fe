// A production building's problem: the cycles until it comes, the flash,
// the sign, the fix by the player or by time with its weather, the factor
// of the next cycle, and the problem coming back.
#include "engine/core/Random.h"
#include "engine/input/Mouse.h"
#include "game/app/Settings.h"
#include "game/level/BuildingProblem.h"
#include "game/level/Level.h"
#include "game/level/LevelBuilding.h"
#include "game/level/LevelBuildingProblemVisualFixer.h"
#include "game/level/LevelGrid.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelArable.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/objects/LevelWorker.h"
#include "game/ui/ContextButton.h"
#include "tests/support/LevelPlacing.h"
#include "tests/support/RecordingRender2D.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ruvo;
using velmara::test::cell;
using velmara::test::pixelOf;
namespace mouse = velmara::input::mouse;

namespace {

// The least a production building does: a cycle runs while its problem
// lets it and yields ten rocks times the cycle's factor.
class TestWorkshop : public LevelBuilding {
public:
    // A 2 x 2 building with two work cells: two cells to the right at priority 1 and one to the
    // left at priority 2.
    explicit TestWorkshop(uint32_t index) : LevelBuilding(index, Footprint{2, 2}, 1, false)
    {
        WorkCell cells[2] = {};
        cells[0].shift = IntPoint{2, 0};
        cells[0].priority = 1;
        cells[1].shift = IntPoint{-1, 0};
        cells[1].priority = 2;
        insertCells(cells, 2);
    }
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
    // The yield of one cycle, or -1 when the problem holds production.
    float cycle()
    {
        // canWork is checked before completeCycle, so a held building neither yields anything nor
        // counts a cycle.
        if (problem != nullptr && !problem->canWork())
            return -1.0f;
        if (problem == nullptr)
            return 10.0f;
        // The factor is read after completeCycle. The tests see 2 applied once after a player fix,
        // 0.5 once after a timeout, and 1 otherwise.
        problem->completeCycle();
        return 10.0f * problem->cycleFactor;
    }
};

class Problems : public ::testing::Test {
protected:
    // Saves the balance, then gives all three kinds the same colour, a 0.5 penalty, a 2x
    // encouragement, a 5 s wait, and exactly 3 rounds, so the cycle counts are fixed rather than
    // random.
    void SetUp() override
    {
        mouse::resetState();
        createScenarioEvents();
        saved = g_balance;
        for (ProblemRecord* record : {&g_balance.problems.flood, &g_balance.problems.drought,
                                      &g_balance.problems.freezing}) {
            record->color = 0xFF3060C0u;
            record->penalty = 0.5f;
            record->encouragement = 2.0f;
            record->time = 5.0f;
            record->min_rounds = 3;
            record->max_rounds = 3;
        }
        level.state = kLevelRunning;
    }
    // The level is cleared before the balance is restored, while the objects it owns can still be
    // torn down against the test's values.
    void TearDown() override
    {
        level.clear();
        g_balance = saved;
        deleteScenarioEvents();
        mouse::resetState();
    }

    // The level takes ownership of the building; the returned pointer stays valid until
    // level.clear in TearDown.
    TestWorkshop* workshop(uint32_t kind)
    {
        auto* made = new TestWorkshop(cell(10, 12));
        made->moveToCell(cell(10, 12));
        level.addObject(made);
        made->attachProblem(kind);
        return made;
    }
    // Runs the problem's frames for the seconds in steps of 1/30 s.
    void run(BuildingProblem& problem, float seconds)
    {
        // Summing 1/30 in float can add one frame more or less, so the tests use spans with a
        // margin, such as 1.6 s for a flash that ends within 1.5 s.
        for (float t = 0.0f; t < seconds; t += 1.0f / 30.0f)
            problem.update(1.0f / 30.0f, &level);
    }

    BalanceData saved;
    Level level;
};

TEST_F(Problems, WithThreeRoundsTheProblemComesAfterExactlyFourCyclesEachTime)
{
    TestWorkshop* building = workshop(kProblemFlood);
    BuildingProblem& problem = *building->problem;
    // With 3 rounds, four cycles run and the fifth is held, and a fix resets that same count every
    // round.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i)
            EXPECT_GE(building->cycle(), 0.0f) << round << " " << i;
        EXPECT_LT(building->cycle(), 0.0f) << round;
        EXPECT_EQ(problem.state, kProblemStateRaised);
        // Raising the problem resets its timer.
        EXPECT_EQ(problem.timer, 0.0f);
        // Held until it is fixed.
        EXPECT_LT(building->cycle(), 0.0f);
        // start() begins the fix without a click; 2.1 s covers the fade back to white.
        problem.start();
        run(problem, 2.1f);
        ASSERT_EQ(problem.state, kProblemStateNone) << round;
        EXPECT_EQ(problem.tint, 0xFFFFFFFFu);
    }
}

TEST_F(Problems, RoundsAtTheTopOfTheRangeStillGiveAPositiveCount)
{
    // A count at the top of the uint32 range must not wrap to zero or below.
    g_balance.problems.drought.min_rounds = 0xFFFFFFFFu;
    g_balance.problems.drought.max_rounds = 0xFFFFFFFFu;
    BuildingProblem problem;
    problem.init(kProblemDrought);
    EXPECT_GT(problem.cyclesLeft, 0);
    EXPECT_TRUE(problem.canWork());
}

TEST_F(Problems, TheBuildingFlashesGrowingThenTakesTheColourShowsTheSignAndSounds)
{
    velmara::test::SoundRecorder sounds;
    TestWorkshop* building = workshop(kProblemFreezing);
    BuildingProblem& problem = *building->problem;
    // Forcing the count to 0 makes the problem due, and canWork then raises it.
    problem.cyclesLeft = 0;
    EXPECT_FALSE(problem.canWork());
    // At a quarter of a flash the tint is a part of the way to the colour.
    problem.update(0.1f, &level);
    // The flash amplitude grows from 0.25 to 1 over kFlashTime, times a (1 - cos) / 2 wave whose
    // argument is 1 at 0.1 s. Red blends from the white 255 towards the colour's 0x30 by that
    // weight.
    const float weight = (0.25f + 0.75f * 0.1f / BuildingProblem::kFlashTime) * (0.5f - 0.5f * std::cos(1.0f));
    const uint32_t red = (problem.tint >> 16) & 0xFF;
    EXPECT_NEAR(float(red), 255.0f * (1.0f - weight) + 0x30 * weight, 1.0f);
    EXPECT_EQ(problem.state, kProblemStateRaised);
    EXPECT_EQ(sounds.count("sound/problem.ogg"), 0);
    // Once the flash is over, the problem waits at full colour and its sound has played once.
    run(problem, 1.5f);
    EXPECT_EQ(problem.state, kProblemStateWaiting);
    EXPECT_EQ(problem.tint, 0xFF3060C0u);
    EXPECT_EQ(sounds.count("sound/problem.ogg"), 1);
    // The building's own sprites take the tint.
    building->update(0.0f);
    if (building->mainSprite != nullptr) {
        EXPECT_EQ(building->mainSprite->color, 0xFF3060C0u);
    }
}

TEST_F(Problems, AFixByThePlayerEncouragesTheNextCycleOnlyAndTheSunShines)
{
    velmara::test::SoundRecorder sounds;
    TestWorkshop* building = workshop(kProblemFreezing);
    BuildingProblem& problem = *building->problem;
    ASSERT_NE(dynamic_cast<LevelBuildingProblemVisualFixerSunny*>(problem.fixer), nullptr);
    problem.cyclesLeft = 0;
    building->cycle();
    run(problem, 1.6f);
    ASSERT_EQ(problem.state, kProblemStateWaiting);

    // The player clicks the sign: pressed over it, released over it.
    ASSERT_NE(problem.sign, nullptr);
    // Giving the sign a known 52 x 52 size puts the cursor at its centre; the cursor is in screen
    // terms, so the camera's x offset is taken off.
    problem.sign->button->size = velmara::ui::Size{52, 52};
    const velmara::ui::Point at = problem.sign->button->position;
    level.cursor = LevelPoint{at.x + 26 - level.cameraOffset().x, at.y + 26};
    // A press, a release and one more frame are needed before the fix starts.
    mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
    problem.update(1.0f / 30.0f, &level);
    mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
    problem.update(1.0f / 30.0f, &level);
    problem.update(1.0f / 30.0f, &level);
    ASSERT_EQ(problem.state, kProblemStateFixing);
    EXPECT_EQ(sounds.count("sound/dialog_close.ogg"), 1);
    // The encouragement becomes the next cycle's factor, and the count is back to four cycles.
    EXPECT_EQ(problem.nextFactor, 2.0f);
    EXPECT_EQ(problem.cyclesLeft, 4);

    // The sun rises over the building and the tint fades back to white.
    const LevelPoint center = building->getCenter();
    // Half a second into the fix, the sun is visible over the building's centre while the tint is
    // still between the colour and white.
    problem.update(0.5f, &level);
    const auto* sun = problem.fixer;
    EXPECT_GT(sun->main.alpha, 0);
    EXPECT_EQ(sun->x, center.x);
    EXPECT_EQ(sun->y, center.y);
    EXPECT_NE(problem.tint, 0xFFFFFFFFu);
    run(problem, 1.6f);
    EXPECT_EQ(problem.state, kProblemStateNone);
    EXPECT_EQ(problem.tint, 0xFFFFFFFFu);

    // 10 x 2 for the first cycle after the fix, then plain 10.
    EXPECT_FLOAT_EQ(building->cycle(), 20.0f);
    EXPECT_FLOAT_EQ(building->cycle(), 10.0f);
}

TEST_F(Problems, TheSignIgnoresTheCursorWhileAHintRestrictsThePlayer)
{
    TestWorkshop* building = workshop(kProblemFlood);
    BuildingProblem& problem = *building->problem;
    problem.cyclesLeft = 0;
    building->cycle();
    run(problem, 1.6f);
    problem.sign->button->size = velmara::ui::Size{52, 52};
    const velmara::ui::Point at = problem.sign->button->position;
    level.cursor = LevelPoint{at.x + 26 - level.cameraOffset().x, at.y + 26};
    // While a hint restricts the player, neither press nor release over the sign starts the fix.
    level.hintRestriction = true;
    for (uint8_t bits : {mouse::EVENT_PRESS, uint8_t(0), uint8_t(0)}) {
        mouse::addButtonEvent(mouse::BUTTON_LEFT, bits);
        problem.update(1.0f / 30.0f, &level);
    }
    EXPECT_EQ(problem.state, kProblemStateWaiting);
}

TEST_F(Problems, WaitingTooLongFixesItselfWithAPenaltyAndTheCloudRains)
{
    velmara::test::SoundRecorder sounds;
    TestWorkshop* building = workshop(kProblemDrought);
    BuildingProblem& problem = *building->problem;
    auto* cloud = dynamic_cast<LevelBuildingProblemVisualFixerCloud*>(problem.fixer);
    ASSERT_NE(cloud, nullptr);
    problem.cyclesLeft = 0;
    building->cycle();
    run(problem, 1.6f);
    ASSERT_EQ(problem.state, kProblemStateWaiting);
    // Waiting began within the 1.6 s. After 4.8 s more it is still under the 5 s limit; 0.3 s more
    // passes it, and the fix starts with the penalty, the rain sound and no dialog sound.
    run(problem, 4.8f);
    EXPECT_EQ(problem.state, kProblemStateWaiting);
    run(problem, 0.3f);
    ASSERT_EQ(problem.state, kProblemStateFixing);
    EXPECT_EQ(problem.nextFactor, 0.5f);
    EXPECT_EQ(sounds.count("sound/oroshenie.ogg"), 1);
    EXPECT_EQ(sounds.count("sound/dialog_close.ogg"), 0);
    // The drops fall below the cloud.
    problem.update(0.5f, &level);
    // Each drop sits at or below the cloud, with its phase in [0, 1) and its offset in [-1, 1).
    for (uint32_t i = 0; i < LevelBuildingProblemVisualFixerCloud::kDropCount; ++i) {
        EXPECT_GE(cloud->drops[i].y, cloud->main.y);
        EXPECT_LT(cloud->phases[i], 1.0f);
        EXPECT_GE(cloud->offsets[i], -1.0f);
        EXPECT_LT(cloud->offsets[i], 1.0f);
    }
    run(problem, 1.6f);
    EXPECT_EQ(problem.state, kProblemStateNone);
    // 10 x 0.5 once, then back to 10.
    EXPECT_FLOAT_EQ(building->cycle(), 5.0f);
    EXPECT_FLOAT_EQ(building->cycle(), 10.0f);
}

TEST_F(Problems, AFloodHasNoWeatherItsFixOnlyFadesTheTint)
{
    TestWorkshop* building = workshop(kProblemFlood);
    BuildingProblem& problem = *building->problem;
    // A flood has no fixer, and its fix ends between 1.9 and 2.1 s after start.
    EXPECT_EQ(problem.fixer, nullptr);
    problem.cyclesLeft = 0;
    building->cycle();
    run(problem, 1.6f);
    problem.start();
    run(problem, 1.9f);
    EXPECT_EQ(problem.state, kProblemStateFixing);
    run(problem, 0.2f);
    EXPECT_EQ(problem.state, kProblemStateNone);
    problem.draw();  // nothing to draw, nothing to fail
}

TEST_F(Problems, TheSignShowsOnlyWhileWaitingAndTheRainOnlyDuringTheFix)
{
    velmara::test::RecordingRender2D render;
    TestWorkshop* building = workshop(kProblemDrought);
    BuildingProblem& problem = *building->problem;
    auto* cloud = static_cast<LevelBuildingProblemVisualFixerCloud*>(problem.fixer);
    // Collects the sprites drawn since the last call, then clears the record, so each check sees
    // one draw only.
    const auto order = [&] {
        std::vector<const velmara::video::Sprite*> sprites;
        for (const auto& entry : render.drawn)
            sprites.push_back(entry.sprite);
        render.drawn.clear();
        return sprites;
    };
    building->draw(16);
    EXPECT_TRUE(order().empty());
    problem.cyclesLeft = 0;
    building->cycle();
    problem.update(0.5f, &level);
    building->draw(16);
    EXPECT_TRUE(order().empty());  // flashing: no sign yet
    run(problem, 1.2f);
    ASSERT_EQ(problem.state, kProblemStateWaiting);
    building->draw(16);
    // The disc, the sign's picture on it, the rim over both.
    EXPECT_EQ(order(), (std::vector<const velmara::video::Sprite*>{&problem.sign->icon, &problem.sign->button->body,
                                                                    &problem.sign->base}));
    problem.start();
    problem.update(0.5f, &level);
    building->draw(16);
    std::vector<const velmara::video::Sprite*> rain;
    for (const velmara::video::Sprite& drop : cloud->drops)
        rain.push_back(&drop);
    rain.push_back(&cloud->main);
    // During the fix, the drops are drawn first and the cloud over them; the sign is gone.
    EXPECT_EQ(order(), rain);
}

TEST_F(Problems, AnUnknownKindMakesNoSignAndNoFixer)
{
    BuildingProblem problem;
    // 7 is not one of the known kinds, so there is no sign and no fixer; update, draw and
    // setPosition must still cope with both null.
    problem.init(7);
    EXPECT_EQ(problem.sign, nullptr);
    EXPECT_EQ(problem.fixer, nullptr);
    problem.cyclesLeft = 0;
    EXPECT_FALSE(problem.canWork());
    run(problem, 1.6f);
    run(problem, 0.1f);  // waiting without a sign
    problem.draw();
    problem.setPosition(5, 5);
}

TEST_F(Problems, TheLevelPlacesTheSignOfABuildingItStrikesOverItsCentre)
{
    // The level's problem kind is set before the field is added, so addObject attaches a drought
    // problem to it.
    level.problem = kProblemDrought;
    auto* field = new LevelArable(cell(10, 12));
    field->moveToCell(cell(10, 12));
    field->anchor = LevelPoint{420, 260};
    level.addObject(field);
    ASSERT_NE(field->problem, nullptr);
    const LevelPoint center = field->getCenter();
    // The anchor moves the centre off the sprite, and both the fixer and the sign follow that
    // centre.
    ASSERT_EQ(center.x, field->mainSprite->x + 420);
    ASSERT_NE(field->problem->fixer, nullptr);
    EXPECT_EQ(field->problem->fixer->x, center.x);
    EXPECT_EQ(field->problem->fixer->y, center.y);
    EXPECT_EQ(field->problem->sign->base.x, center.x);
    EXPECT_EQ(field->problem->sign->base.y, center.y);
}

TEST_F(Problems, AClickOnTheBuildingStartsTheFixOnceTheSignShows)
{
    TestWorkshop* building = workshop(kProblemFreezing);
    auto* worker = new LevelWorker(cell(6, 12));  // the click needs someone to send
    worker->state = kWorkerIdle;
    level.addWorker(worker);
    level.rebuildOccupancy();
    BuildingProblem& problem = *building->problem;
    // The cursor is over the building's entrance cell, in screen terms.
    const LevelPoint on = pixelOf(building->entranceCell());
    const LevelPoint cursor{on.x - level.cameraOffset().x, on.y};
    // No problem yet: nothing to fix.
    EXPECT_EQ(level.getCursorKind(cursor), 0);
    problem.cyclesLeft = 0;
    building->cycle();
    // As soon as the problem is raised, the cursor over the building shows that it can be clicked.
    EXPECT_EQ(level.getCursorKind(cursor), 1);
    mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
    // A press with object input allowed starts the fix and sends an idle worker. The encouragement
    // is applied, and the cursor kind drops back to 0.
    level.handleInput(0.0f, cursor, Level::kInputDrops | Level::kInputObjects);
    EXPECT_EQ(problem.state, kProblemStateFixing);
    EXPECT_EQ(problem.nextFactor, 2.0f);
    EXPECT_EQ(level.getCursorKind(cursor), 0);
}

} // namespace
