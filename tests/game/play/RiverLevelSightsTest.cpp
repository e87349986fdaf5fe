// The sixth level played on the X display through the mouse alone
// (DisplayPlay.h) and read back from the screen: a returning player opens
// the broken bridge on the world map, mends the bridge the hint shows and
// sends the workers over it, finds the stockade lit where its stakes
// stand and fells it at one order, breaks the rock into its tablet piece,
// pays the bandit once his cloud turns from red, opens the chest and wins
// the level. The screens on the way are kept beside the build.
#include "game/app/FileList.h"
#include "game/level/LevelGrid.h"
#include "game/objects/LevelBandit.h"
#include "game/objects/LevelBridge.h"
#include "game/objects/LevelChest.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelRock.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelWorker.h"
#include "game/ui/ContextButton.h"
#include "game/ui/MainBar.h"
#include "game/ui/MainMenu.h"
#include "game/ui/ExchangePanel.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/SelectionMarker.h"
#include "game/ui/Tooltip.h"
#include "tests/game/play/DisplayPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace ruvo;
using velmara::ui::Point;
using Pixels = platform::d3dgl::testing::Pixels;

namespace {

constexpr uint32_t kRiverLevel = 5;
// The river runs along these columns of the map; the far shore lies past it.
constexpr int32_t kFarShore = 14;
constexpr uint32_t kBanditsPiece = 7;
constexpr uint32_t kPieceItem = 6;

class RiverLevelSights : public testsupport::DisplayPlay {
protected:
    RiverLevelSights() : DisplayPlay("ruvo_river_sights_test") {}

    void SetUp() override
    {
        DisplayPlay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeReturningPlayer(kRiverLevel);
    }

    static std::vector<LevelStockade*> fence()
    {
        std::vector<LevelStockade*> segments;
        for (LevelObject* object : g_level->objects) {
            if (auto* segment = dynamic_cast<LevelStockade*>(object); segment != nullptr && !segment->replaced)
                segments.push_back(segment);
        }
        return segments;
    }
    static bool aWorkerOnTheFarShore()
    {
        return std::any_of(g_level->workers.begin(), g_level->workers.end(), [](const LevelWorker* worker) {
            return LevelGrid::cellFromIndex(worker->cellIndex).column >= kFarShore;
        });
    }
    static int dropsOf(uint32_t kind)
    {
        return int(std::count_if(g_level->drops.begin(), g_level->drops.end(),
                                 [kind](const LevelDrop* drop) { return drop->content.kind == kind; }));
    }
    int counter(uint32_t resource) const { return std::atoi(g_mainBar->counterText(resource).c_str()); }

    // The red and the green text pixels of the price the bandit's cloud
    // shows.
    static Ink priceInk(const LevelBandit& bandit)
    {
        const ExchangePanel& panel = bandit.panel;
        const LevelPoint camera = g_level->cameraOffset();
        const int32_t left = panel.text.costLabel.x() - camera.x;
        const int32_t top = panel.cloud.y - panel.contentHeight / 2 - camera.y;
        // The price alone: the reward stands right of it.
        const int32_t right = panel.text.hasYields ? panel.text.yieldLabel.x() - camera.x : left + panel.contentWidth;
        return inkIn(screen(), Area{left, top, right, top + panel.contentHeight});
    }
    // The pointer over the bandit until his cloud is fully shown.
    bool pointAtTheBandit(const LevelBandit& bandit)
    {
        Point at{};
        if (!aimAtBase(bandit, &at))
            return false;
        moveTo(at);
        return framesUntil([&bandit] { return bandit.panel.alpha >= 1.0f; }, 300);
    }
};

TEST_F(RiverLevelSights, TheBridgeIsMendedAndCrossedTheFenceFallsTheRockBreaksTheBanditIsPaidAndTheLevelIsWon)
{
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    ASSERT_NE(g_mainMenu, nullptr);
    ASSERT_GE(g_levelList.count, kRiverLevel + 1);
    frames(20);
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 300));
    ASSERT_TRUE(framesUntil([] { return !g_worldMap->ways.running() && !g_worldMap->flag.isHopping(); }, 600));
    frames(10);
    shoot("river_world_map.png");
    click(onTarget(g_worldMap->buttons[kRiverLevel]));
    ASSERT_TRUE(framesUntil([] { return g_gameState == 9 && g_level != nullptr && screenClear(); }, 400));
    EXPECT_STREQ(g_level->name.c_str(), "lvl06");
    ASSERT_TRUE(clickThroughDialog());
    frames(30);
    shoot("river_start.png");

    // The bandit on this shore wants more wood and rocks than the stock
    // holds: pointed at, his cloud shows the price in red.
    LevelBandit* bandit = firstOf<LevelBandit>();
    ASSERT_NE(bandit, nullptr);
    ASSERT_TRUE(pointAtTheBandit(*bandit));
    frames(5);
    const Ink unpaid = priceInk(*bandit);
    shoot("river_bandit_price_short.png");
    EXPECT_GT(unpaid.red, 20) << "the price the stock cannot pay is red";
    EXPECT_LT(unpaid.green, unpaid.red / 10);
    moveTo(Point{g_renderTargetWidth / 2, g_renderTargetHeight - 40});
    frames(5);

    // The hint points at the fallen bridge; its repair button is clicked
    // and a worker mends it. The mended bridge takes its place.
    LevelBridge* ruin = firstOf<LevelBridge>();
    ASSERT_NE(ruin, nullptr);
    EXPECT_TRUE(ruin->ruined);
    EXPECT_EQ(g_objectHint->targetObject, ruin);
    ASSERT_NE(ruin->contextButton, nullptr);
    const Area bridgeArea = drawnBounds(*ruin->mainSprite);
    const Pixels fallen = screen();
    Point button{};
    ASSERT_TRUE(aimAtSprite(ruin->contextButton->icon, &button));
    click(button);
    frames(3);
    EXPECT_TRUE(g_level->isObjectEngaged(ruin)) << "the repair button's click placed the order";
    ASSERT_TRUE(framesUntil([ruin] { return ruin->actionRunning; }, 600));
    frames(60);
    shoot("river_bridge_mending.png");
    ASSERT_TRUE(framesUntil([] { LevelBridge* b = firstOf<LevelBridge>(); return b != nullptr && !b->ruined; }, 1800));
    frames(20);
    EXPECT_GT(differing(fallen, screen(), bridgeArea), 300) << "the mended bridge looks whole";
    shoot("river_bridge_mended.png");
    LevelChest* chest = firstOf<LevelChest>();
    ASSERT_NE(chest, nullptr);
    const Area chestArea = drawnBounds(*chest->mainSprite);
    const Pixels closed = screen();

    // The fence is lit with its price where its stakes are drawn, up to
    // their tops over the row behind its cells, the highlight under them;
    // one click there orders the whole fence, which falls at once and
    // leaves its broken stakes.
    std::vector<LevelStockade*> segments = fence();
    ASSERT_EQ(segments.size(), 3u);
    ASSERT_TRUE(framesUntil([&segments] { return g_level->getAvailableActions(segments[1], 1) == 1; }, 300));
    const Area fenceArea = drawnBounds(*segments[1]->mainSprite);
    moveTo(Point{g_renderTargetWidth / 2, g_renderTargetHeight - 40});
    frames(3);
    const Pixels standing = screen();
    ShownPicture stakes;
    ASSERT_TRUE(shownPicture(*segments[0], &stakes));
    const Area& shown = stakes.bounds;
    // High on the stakes.
    const Point high = stakes.nearest(Point{(shown.left + shown.right) / 2, shown.top + (shown.bottom - shown.top) / 4});
    for (const Point on : {stakes.middle, high}) {
        pointAt(on);
        frames(2);
        EXPECT_EQ(g_level->hoverObject, segments[0]) << "taken where its stakes are drawn";
        EXPECT_TRUE(g_tooltip->isShown()) << "its price";
        EXPECT_EQ(g_selectionMarker->object, segments[0]);
        EXPECT_NEAR(g_selectionMarker->x - g_level->cameraOffset().x, (shown.left + shown.right) / 2, 10);
    }
    shoot("river_fence_pointed.png");
    click(high);
    ASSERT_TRUE(framesUntil([&segments] { return segments[0]->actionRunning; }, 900));
    EXPECT_TRUE(segments[2]->actionRunning) << "one order set the whole chain working";
    shoot("river_fence_falling.png");

    // Over the mended bridge the workers reach the far shore.
    ASSERT_TRUE(framesUntil(aWorkerOnTheFarShore, 1200)) << "a worker crossed the bridge";
    ASSERT_TRUE(framesUntil(
        [] {
            const std::vector<LevelStockade*> now = fence();
            return now.size() == 3 && std::all_of(now.begin(), now.end(), [](const LevelStockade* s) { return s->ruined; });
        },
        1800));
    frames(10);
    EXPECT_GT(differing(standing, screen(), fenceArea), 200) << "the fallen fence shows";
    shoot("river_fence_fallen.png");

    // The player goes on with the far shore; the rock cracks under the
    // picks and breaks into its tablet piece, which is taken.
    LevelRock* rock = firstOf<LevelRock>();
    ASSERT_NE(rock, nullptr);
    ASSERT_TRUE(playUntil([rock] { return rock->actionRunning && rock->actionProgress > 0.5f; }, 6000));
    shoot("river_rock_cracking.png");
    ASSERT_TRUE(playUntil([] { return dropsOf(kPieceItem) > 0; }, 3000));
    frames(20);
    shoot("river_rock_piece.png");
    ASSERT_TRUE(playUntil([] { return g_level->tasks[1].progress >= 1; }, 1200)) << "the tablet piece was taken";

    // The chest over the river opens and stays open.
    ASSERT_TRUE(playUntil([chest] { return chest->opened; }, 9000));
    frames(20);
    EXPECT_GT(differing(closed, screen(), chestArea), 100) << "the chest shows open";
    EXPECT_EQ(chest->getActionMask(), 0u);
    shoot("river_chest_open.png");

    // Once the far shore's wood and the rock's stone cover his price, his
    // cloud shows it in green; the player sends a worker, the bandit talks
    // and fades away, and his cup of fertility drops once.
    const auto covered = [bandit] {
        for (uint32_t i = 0; i < kResourceCount; ++i) {
            if (g_level->stock[i] < bandit->action.cost[i])
                return false;
        }
        return true;
    };
    ASSERT_TRUE(playUntil(covered, 9000))
        << "wood " << counter(kResourceWood) << ", rocks " << counter(kResourceRock);
    ASSERT_TRUE(pointAtTheBandit(*bandit));
    frames(5);
    const Ink paid = priceInk(*bandit);
    shoot("river_bandit_price_covered.png");
    EXPECT_GT(paid.green, 20) << "the price the stock covers is green";
    EXPECT_LT(paid.red, paid.green / 10);
    ASSERT_TRUE(playUntil([bandit] { return bandit->talking; }, 1200));
    frames(10);
    shoot("river_bandit_talking.png");
    // He leaves his tablet piece behind, once; taken, it wins the level.
    std::set<const LevelDrop*> pieces;
    for (int i = 0; i < 1800 && g_level->state < kLevelCompletionImage; ++i) {
        playUntil([] { return false; }, 1);
        for (const LevelDrop* drop : g_level->drops) {
            if (drop->content.kind == kBanditsPiece)
                pieces.insert(drop);
        }
        if (i == 30)
            shoot("river_bandit_gone.png");
    }
    EXPECT_EQ(firstOf<LevelBandit>(), nullptr) << "the bandit left";
    EXPECT_EQ(pieces.size(), 1u) << "his reward dropped once";


    // On to the win.
    ASSERT_TRUE(playUntil([] { return g_level->state >= kLevelCompletionImage; }, 12000))
        << "tasks " << g_level->tasks[0].progress << "/" << g_level->tasks[0].count << " "
        << g_level->tasks[1].progress << "/" << g_level->tasks[1].count << " " << g_level->tasks[2].progress << "/"
        << g_level->tasks[2].count;
    frames(30);
    shoot("river_level_won.png");

    stopGame();
}

} // namespace
