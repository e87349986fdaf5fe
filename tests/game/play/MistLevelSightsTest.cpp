// The ninth level played on the X display through the mouse alone
// (DisplayPlay.h) and read back from the screen: a returning player opens
// the misty shore on the world map and finds the mist over all of it but
// the patch the burning totem by the hut lights, which the task line counts
// from its first frame. The totem the hint shows
// is lit with mana: its fire burns and the mist leaves the land round it,
// and a worker sent to a palm there walks into the cleared patch. The
// last totem shows the lake, which is fished until only its rings are
// left, its fish are paid for wood at the floating market, and the level
// is won. The screens on the way are kept beside the build.
#include "game/app/FileList.h"
#include "game/level/LevelGrid.h"
#include "game/objects/Lake.h"
#include "game/objects/LevelMarket.h"
#include "game/objects/LevelTotem.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "game/ui/MainMenu.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/TaskPanel.h"
#include "tests/game/play/DisplayPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace ruvo;
using velmara::ui::Point;
using Pixels = platform::d3dgl::testing::Pixels;

namespace {

constexpr uint32_t kMistLevel = 8;
// The market's offer of ten wood for twenty food.
constexpr uint32_t kWoodForFood = 8;

class MistLevelSights : public testsupport::DisplayPlay {
protected:
    MistLevelSights() : DisplayPlay("ruvo_mist_sights_test") {}

    void SetUp() override
    {
        DisplayPlay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeReturningPlayer(kMistLevel);
    }

    // The drawn ground round a cell's middle, in target pixels.
    static Area aroundCell(int32_t column, int32_t row)
    {
        const GridPoint corner = LevelGrid::cellToScreen(LevelGrid::cellOrNone(column, row));
        const LevelPoint camera = g_level->cameraOffset();
        const int32_t x = corner.x - (LevelGrid::s_cellStep.x + LevelGrid::s_rowStep.x) / 2 - camera.x;
        const int32_t y = corner.y - (LevelGrid::s_cellStep.y + LevelGrid::s_rowStep.y) / 2 - camera.y;
        return Area{x - 20, y - 10, x + 20, y + 10};
    }
    // The share of an area's window pixels that look like mist: pale and
    // grey, where the land shows grass, sand or water.
    static float mistIn(const Pixels& shot, const Area& area)
    {
        const Point from = windowPixelOf(Point{area.left, area.top});
        const Point to = windowPixelOf(Point{area.right, area.bottom});
        int misty = 0, all = 0;
        for (int32_t y = std::max(from.y, 0); y < std::min(to.y, int32_t(shot.height)); ++y) {
            for (int32_t x = std::max(from.x, 0); x < std::min(to.x, int32_t(shot.width)); ++x) {
                const uint32_t c = shot.at(unsigned(x), unsigned(y));
                const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
                const int high = std::max({r, g, b}), low = std::min({r, g, b});
                misty += high - low < 40 && low > 120;
                ++all;
            }
        }
        return all == 0 ? 0.0f : float(misty) / float(all);
    }
    // Warm, fiery pixels of an area: the totems' flames.
    static int fireIn(const Pixels& shot, const Area& area)
    {
        const Point from = windowPixelOf(Point{area.left, area.top});
        const Point to = windowPixelOf(Point{area.right, area.bottom});
        int count = 0;
        for (int32_t y = std::max(from.y, 0); y < std::min(to.y, int32_t(shot.height)); ++y) {
            for (int32_t x = std::max(from.x, 0); x < std::min(to.x, int32_t(shot.width)); ++x) {
                const uint32_t c = shot.at(unsigned(x), unsigned(y));
                const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
                count += r > 220 && g > 90 && b < 110 && r - b > 120;
            }
        }
        return count;
    }
    // The unlit totem the hint's arrow points at.
    static LevelTotem* hintedTotem()
    {
        auto* totem = dynamic_cast<LevelTotem*>(const_cast<LevelObject*>(g_objectHint->targetObject));
        return totem != nullptr && !totem->lit ? totem : nullptr;
    }
    template <class T>
    static std::vector<T*> allOf()
    {
        std::vector<T*> found;
        for (LevelObject* object : g_level->objects) {
            if (T* one = dynamic_cast<T*>(object); one != nullptr && !one->replaced)
                found.push_back(one);
        }
        return found;
    }
    // A click on the object's base as drawn, and the frames until a worker
    // takes the job.
    bool orderAtItsBase(const LevelObject& object)
    {
        Point on{};
        if (!aimAtBase(object, &on))
            return false;
        click(on);
        return framesUntil([&object] { return object.actionRunning || g_level->isObjectEngaged(&object); }, 120);
    }
};

TEST_F(MistLevelSights, TheMistVeilsTheShoreATotemClearsAPatchTheLakeIsFishedEmptyAndTheLevelIsWon)
{
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    ASSERT_NE(g_mainMenu, nullptr);
    ASSERT_GE(g_levelList.count, kMistLevel + 1);
    frames(20);
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 300));
    ASSERT_TRUE(framesUntil([] { return !g_worldMap->ways.running() && !g_worldMap->flag.isHopping(); }, 600));
    frames(10);
    shoot("mist_world_map.png");
    click(onlyOn(g_worldMap->buttons[kMistLevel]));
    // From the first frame that shows the tasks, the totems' line counts
    // the one that burns from the start.
    ASSERT_TRUE(framesUntil([] { return g_gameState == 9 && g_taskPanel->lines[0]->shown; }, 400));
    EXPECT_EQ(shownText(g_taskPanel->lines[0]->text), "Light totems: 2 left");
    ASSERT_TRUE(framesUntil([] { return g_level != nullptr && screenClear(); }, 400));
    EXPECT_STREQ(g_level->name.c_str(), "lvl09");
    ASSERT_TRUE(clickThroughDialog());
    frames(30);
    shoot("mist_start.png");

    // The mist lies over the far shore; the burning totem's light shows
    // the land by the hut.
    const Pixels start = screen();
    EXPECT_GT(mistIn(start, aroundCell(8, 14)), 0.9f) << "the far shore under the mist";
    EXPECT_LT(mistIn(start, aroundCell(18, 12)), 0.2f) << "the land by the hut";
    LevelTotem* totem = hintedTotem();
    ASSERT_NE(totem, nullptr) << "the hint shows an unlit totem";
    const Tree* palm = nullptr;
    for (const Tree* tree : allOf<Tree>()) {
        if (g_level->isCellFogged(tree->cellIndex) && totem->coversCell(LevelGrid::cellFromIndex(tree->cellIndex).column,
                                                                        LevelGrid::cellFromIndex(tree->cellIndex).row))
            palm = tree;
    }
    ASSERT_NE(palm, nullptr) << "a palm in the mist the totem will clear";
    const GridCell palmCell = LevelGrid::cellFromIndex(palm->cellIndex);
    const Area patch = aroundCell(palmCell.column + 1, palmCell.row);
    EXPECT_GT(mistIn(start, patch), 0.7f) << "the palm's patch under the mist";
    std::set<uint32_t> fogged;
    for (uint32_t cell = 0; cell < LevelGrid::kCellCount; ++cell) {
        if (g_level->isCellFogged(cell))
            fogged.insert(cell);
    }

    // The totem is lit with mana by a worker: its fire burns on its head
    // and the mist leaves its patch.
    const Area head = drawnBounds(*totem->mainSprite);
    const int coldFire = fireIn(start, head);
    ASSERT_TRUE(orderAtItsBase(*totem));
    ASSERT_TRUE(playUntil([totem] { return totem->lit; }, 1200));
    frames(20);
    shoot("mist_totem_lit.png");
    const Pixels lit = screen();
    EXPECT_GT(fireIn(lit, head), coldFire + 30) << "the totem's fire";
    EXPECT_LT(mistIn(lit, patch), 0.2f) << "the mist has left the palm's patch";

    // A worker sent to the palm walks into the cleared patch.
    ASSERT_TRUE(orderAtItsBase(*palm));
    ASSERT_TRUE(framesUntil(
        [&fogged] {
            return std::any_of(g_level->workers.begin(), g_level->workers.end(), [&fogged](const LevelWorker* worker) {
                return fogged.count(worker->cellIndex) != 0;
            });
        },
        900))
        << "a worker stands where the mist lay";
    shoot("mist_worker_in_patch.png");

    // The last totem shows the lake; it is fished until only rings are
    // left on its water.
    ASSERT_TRUE(playUntil([] {
        const auto totems = allOf<LevelTotem>();
        return std::all_of(totems.begin(), totems.end(), [](const LevelTotem* t) { return t->lit; });
    }, 3000));
    Lake* lake = firstOf<Lake>();
    ASSERT_NE(lake, nullptr);
    EXPECT_FALSE(g_level->isCellFogged(lake->cellIndex));
    bool leapt = false;
    ASSERT_TRUE(playUntil([lake, &leapt] {
        leapt = leapt || lake->fish.alpha != 0;
        return lake->fishes == 0 && !lake->actionRunning;
    }, 6000)) << "fishes left " << lake->fishes << ", the lake's order " << (lake->actionRunning ? "runs" : "waits")
               << ", drops lying " << std::count_if(g_level->drops.begin(), g_level->drops.end(), [](const LevelDrop* d) {
                      return !d->taken && !d->released;
                  });
    EXPECT_TRUE(leapt) << "a fish leapt while there were fish";
    // A leap that began with the last fish ends first.
    ASSERT_TRUE(framesUntil([lake] { return lake->fish.alpha == 0 && lake->splashDelay <= 0.0f; }, 90));
    frames(45);
    const Area water = drawnBounds(*lake->shadowSprite);
    const Pixels calm = screen();
    int ringFrames = 0;
    bool fishSeen = false;
    for (int i = 0; i < 150; ++i) {
        frame();
        ringFrames += lake->rings.alpha != 0;
        fishSeen = fishSeen || lake->fish.alpha != 0;
    }
    shoot("mist_lake_rings.png");
    EXPECT_GT(ringFrames, 60) << "rings spread on the empty lake";
    EXPECT_FALSE(fishSeen) << "no fish leaps from the empty lake";
    EXPECT_GT(differing(calm, screen(), water, 12), 20) << "the rings move on the water";
    // Pointed at, the empty lake names itself and promises no catch.
    Point onLake{};
    ASSERT_TRUE(aimAtBase(*lake, &onLake));
    // The pointer reaches the game a frame or more after it is moved, more
    // on a busy display.
    clearDropsAt(onLake);
    pointAt(onLake);
    EXPECT_TRUE(framesUntil([] { return g_tooltip->shownWithTitle; }, 30));
    ASSERT_EQ(g_level->hoverObject, lake);
    EXPECT_EQ(shownText(g_tooltip->title), localize("tooltip_lake").c_str());
    EXPECT_FALSE(g_tooltip->text.hasYields) << "no catch is promised: " << shownText(g_tooltip->text.yieldLabel);
    shoot("mist_lake_empty_named.png");

    // The lake's food is paid for wood at the floating market.
    LevelMarket* market = firstOf<LevelMarket>();
    ASSERT_NE(market, nullptr);
    EXPECT_TRUE(market->floating);
    ASSERT_TRUE(playUntil([] { return g_level->stock[kResourceFood] >= 20 && g_level->countFreeWorkers() > 0; }, 1200));
    ASSERT_TRUE(trade(*market, kWoodForFood, "mist_market_ring.png"));
    ASSERT_TRUE(playUntil([market] { return !market->actionRunning; }, 1800));

    // On to the win.
    ASSERT_TRUE(playUntil([] { return g_level->state >= kLevelCompletionImage; }, 6000))
        << "tasks " << g_level->tasks[0].progress << "/" << g_level->tasks[0].count << " "
        << g_level->tasks[1].progress << "/" << g_level->tasks[1].count;
    frames(20);
    shoot("mist_level_won.png");

    stopGame();
}

} // namespace
