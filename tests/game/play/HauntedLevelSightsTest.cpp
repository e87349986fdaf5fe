// The eighth level played on the X display through the mouse alone
// (DisplayPlay.h) and read back from the screen: a returning player opens
// the haunted grove on the world map, raises the guardian statue on the
// site the hint shows (its ring opened at the middle of the site's
// picture) and sees its protected area when pointing at the middle of the
// statue's picture, takes a drop of the grove where it lies over the
// buildings with a click that orders nothing of them, raises the second
// grove, which wakes the ghosts: the spawn place counts down, a ghost flies
// to a building and strikes it, the statue's lightning strikes a ghost
// inside its area, clicks drive a ghost off and its mana is taken, and the
// level is won with the warriors cheering. The screens on the way are kept
// beside the build.
#include "game/app/FileList.h"
#include "game/level/LevelGrid.h"
#include "game/objects/GhostSpawnPlace.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelGhost.h"
#include "game/objects/LevelGrove.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelRuvo.h"
#include "game/objects/LevelSoldier.h"
#include "game/ui/MainBar.h"
#include "game/ui/MainMenu.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/SelectionMarker.h"
#include "tests/game/play/DisplayPlay.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ruvo;
using velmara::ui::Point;
using Pixels = platform::d3dgl::testing::Pixels;

namespace {

constexpr uint32_t kHauntedLevel = 7;
constexpr uint32_t kBuildGrove = 16;
constexpr uint32_t kBuildStatue = 32;

class HauntedLevelSights : public testsupport::DisplayPlay {
protected:
    HauntedLevelSights() : DisplayPlay("ruvo_haunted_sights_test") {}

    void SetUp() override
    {
        DisplayPlay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeReturningPlayer(kHauntedLevel);
    }

    int counter(uint32_t resource) const { return std::atoi(g_mainBar->counterText(resource).c_str()); }
    static uint32_t groves()
    {
        return uint32_t(std::count_if(g_level->objects.begin(), g_level->objects.end(), [](const LevelObject* o) {
            const auto* grove = dynamic_cast<const LevelGrove*>(o);
            return grove != nullptr && !grove->replaced && grove->grade >= 1 && !grove->actionRunning;
        }));
    }
    // A ghost a kick reaches, where the screen shows it.
    static LevelGhost* ghostInReach(Point* cursor)
    {
        for (LevelGhost* ghost : g_level->ghosts) {
            if (ghost->lives > 0 && ghost->isHittable() && ghost->sprite != nullptr &&
                aimAtSprite(*ghost->sprite, cursor))
                return ghost;
        }
        return nullptr;
    }
    // The player's play with a click on each ghost in reach, until done.
    template <class Done>
    bool playKicking(Done done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            Point at{};
            if (framesStepped % 6 == 0 && ghostInReach(&at) != nullptr) {
                click(at);
                continue;
            }
            playerStep(kOrderPause);
        }
        return done();
    }
};

TEST_F(HauntedLevelSights, TheStatueAndTheGroveRiseTheGhostsComeAreStruckAndKickedAndTheLevelIsWon)
{
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    ASSERT_NE(g_mainMenu, nullptr);
    ASSERT_GE(g_levelList.count, kHauntedLevel + 1);
    frames(20);
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 300));
    ASSERT_TRUE(framesUntil([] { return !g_worldMap->ways.running() && !g_worldMap->flag.isHopping(); }, 600));
    frames(10);
    shoot("haunted_world_map.png");
    click(onlyOn(g_worldMap->buttons[kHauntedLevel]));
    ASSERT_TRUE(framesUntil([] { return g_gameState == 9 && g_level != nullptr && screenClear(); }, 400));
    EXPECT_STREQ(g_level->name.c_str(), "lvl08");
    ASSERT_TRUE(clickThroughDialog());
    frames(30);
    shoot("haunted_start.png");
    GhostSpawnPlace* spawn = firstOf<GhostSpawnPlace>();
    ASSERT_NE(spawn, nullptr);
    EXPECT_TRUE(g_level->ghosts.empty()) << "the ghosts sleep while one grove stands";

    // The statue on the site the hint shows, ordered on its ring.
    const auto* site = dynamic_cast<const LevelPlaceUnderConstruction*>(g_objectHint->targetObject);
    ASSERT_NE(site, nullptr);
    const uint32_t statueCell = site->cellIndex;
    ASSERT_TRUE(orderOnTheRing(*site, kBuildStatue, "haunted_site_ring.png"));
    ASSERT_TRUE(framesUntil(
        [statueCell] {
            const auto* statue = dynamic_cast<const LevelRuvo*>(g_level->objectByEntranceCell(statueCell));
            return statue != nullptr && !statue->actionRunning && statue->grade >= 1;
        },
        3000));
    LevelRuvo* statue = dynamic_cast<LevelRuvo*>(g_level->objectByEntranceCell(statueCell));
    ASSERT_NE(statue, nullptr);

    // Pointed at for a while at the middle of its picture, the statue is
    // lit with the highlight under it and shows the square it protects.
    moveTo(restingPlace());
    frames(10);
    const Pixels plain = screen();
    ShownPicture picture;
    ASSERT_TRUE(shownPicture(*statue, &picture));
    const Area& shown = picture.bounds;
    pointAt(picture.middle);
    EXPECT_EQ(g_level->hoverObject, statue) << "taken where its picture is drawn";
    ASSERT_EQ(g_selectionMarker->object, statue);
    EXPECT_NEAR(g_selectionMarker->x - g_level->cameraOffset().x, (shown.left + shown.right) / 2, 10)
        << "the highlight lies under the picture";
    ASSERT_TRUE(framesUntil([statue] { return statue->areaDisplay.opacity >= 1.0f; }, 400));
    shoot("haunted_statue_area.png");
    const GridCell at = LevelGrid::cellFromIndex(statue->cellIndex);
    const GridPoint corner = LevelGrid::cellToScreen(
        LevelGrid::cellOrNone(at.column - int32_t(statue->area) - 1, at.row - int32_t(statue->area) - 1));
    const LevelPoint camera = g_level->cameraOffset();
    const Area topCorner{corner.x - camera.x - 90, corner.y - camera.y - 50, corner.x - camera.x, corner.y - camera.y};
    EXPECT_GT(differing(plain, screen(), topCorner), 100) << "the area's corner is drawn";
    moveTo(restingPlace());
    ASSERT_TRUE(framesUntil([statue] { return statue->areaDisplay.opacity <= 0.0f; }, 400)) << "and goes";

    // The grove lets a drop fall at its foot, over a building that takes
    // orders: a click on the drop takes the drop and gives what lies
    // behind no order and no ring; then the highlight shows what the next
    // click there gives.
    LevelGrove* standing = firstOf<LevelGrove>();
    ASSERT_NE(standing, nullptr);
    ASSERT_TRUE(framesUntil([standing] { return dropAtTheFootOf(standing) != nullptr; }, 1500));
    const LevelDrop* lying = dropAtTheFootOf(standing);
    Point onDrop{};
    ASSERT_TRUE(aimAtDrop(*lying, &onDrop));
    const LevelObject* behind = g_level->pickObject(g_level->mapPoint(LevelPoint{onDrop.x, onDrop.y}));
    ASSERT_TRUE(behind != nullptr && g_level->getAvailableActions(behind, behind->getCurrentAction()) != 0);
    click(onDrop);
    shoot("haunted_grove_drop_clicked.png");
    const auto& drops = g_level->drops;
    EXPECT_TRUE(std::find(drops.begin(), drops.end(), lying) == drops.end() || lying->taken)
        << "the drop flies to its counter";
    EXPECT_FALSE(g_actionMenu->isOpen() || g_level->isObjectEngaged(behind)) << typeid(*behind).name();
    EXPECT_EQ(g_level->hoverObject, behind);
    moveTo(restingPlace());

    // The second grove on the other site wakes the ghosts: the spawn
    // place's sign counts the last three seconds down.
    LevelPlaceUnderConstruction* other = nullptr;
    for (LevelObject* object : g_level->objects) {
        if (auto* found = dynamic_cast<LevelPlaceUnderConstruction*>(object); found != nullptr && !found->replaced)
            other = found;
    }
    ASSERT_NE(other, nullptr);
    // Its ring offers the grove and another statue for the same price:
    // pointed at, each button's tooltip names what it raises.
    Point onSite{};
    ASSERT_TRUE(aimAtBase(*other, &onSite));
    ASSERT_TRUE(openRingAt(onSite));
    frames(8);
    std::string titles[2];
    Point grove{};
    for (int i = 0; i < 2; ++i) {
        Point button{};
        ASSERT_TRUE(ringButton(i == 0 ? kBuildStatue : kBuildGrove, &button));
        pointAt(button);
        frames(2);
        ASSERT_TRUE(g_tooltip->shownWithTitle);
        titles[i] = shownText(g_tooltip->title);
        grove = button;
    }
    shoot("haunted_site_ring_grove.png");
    EXPECT_EQ(titles[0], localize("tooltip_build_ruvo").c_str());
    EXPECT_EQ(titles[1], localize("tooltip_build_grove").c_str());
    EXPECT_NE(titles[0], titles[1]);
    click(grove);
    ASSERT_TRUE(playUntil([] { return groves() >= 2; }, 3000));
    const Pixels quiet = screen();
    ASSERT_TRUE(framesUntil([spawn] { return spawn->countdownTimer > 0.0f && spawn->countdownTimer <= 2.5f; }, 900));
    frames(2);
    EXPECT_GT(differing(quiet, screen(), drawnBounds(*spawn->mainSprite)), 100) << "the countdown sign shows";
    shoot("haunted_countdown.png");

    // A ghost comes, flies to a building and strikes it.
    ASSERT_TRUE(framesUntil([] { return !g_level->ghosts.empty(); }, 300));
    LevelGhost* first = g_level->ghosts.front();
    ASSERT_TRUE(framesUntil([first] { return first->state == kGhostAttacking; }, 1800));
    auto* struck = dynamic_cast<LevelBuilding*>(first->job.target);
    ASSERT_NE(struck, nullptr);
    const float lives = struck->lives;
    ASSERT_TRUE(framesUntil([struck, lives] { return struck->lives < lives; }, 600)) << "its blow lands";
    shoot("haunted_ghost_striking.png");

    // The statue's lightning strikes a ghost inside its area.
    ASSERT_TRUE(playUntil([statue] { return statue->target != nullptr && statue->strikeTimer > 0.0f; }, 3000));
    LevelGhost* lit = statue->target;
    const uint32_t before = lit->lives;
    ASSERT_TRUE(framesUntil([statue] { return statue->lightning.alpha > 100; }, 120));
    shoot("haunted_lightning.png");
    ASSERT_TRUE(framesUntil([lit, before] { return lit->lives < before; }, 120)) << "the strike took lives";

    // Clicks drive a ghost off; its mana drops and is taken.
    const int mana = counter(kResourceMana);
    ASSERT_TRUE(playKicking([] { return g_level->ghostsKilled >= 1; }, 3000));
    ASSERT_TRUE(playKicking([this, mana] { return counter(kResourceMana) > mana; }, 1200)) << "the mana was taken";
    shoot("haunted_ghost_driven_off.png");

    // On to the win; the warriors cheer it.
    ASSERT_TRUE(playKicking([] { return g_level->state >= kLevelCompletionImage; }, 12000))
        << "tasks " << g_level->tasks[0].progress << "/" << g_level->tasks[0].count << " "
        << g_level->tasks[1].progress << "/" << g_level->tasks[1].count << " " << g_level->tasks[2].progress << "/"
        << g_level->tasks[2].count;
    ASSERT_TRUE(framesUntil(
        [] {
            return std::all_of(g_level->soldiers.begin(), g_level->soldiers.end(),
                               [](const LevelSoldier* soldier) { return soldier->state == kSoldierCheering; });
        },
        60));
    frames(20);
    shoot("haunted_level_won.png");

    stopGame();
}

} // namespace
