// The quarry's level played on the X display through the mouse alone
// (DisplayPlay.h) and read back from the screen: a returning player opens
// the fourth level on the world map, raises a quarry on its building site
// through the ring of buttons, sees its crane swing and its mason hack at
// the rock, takes the rocks it drops, upgrades it, sees the flood flash it
// and clicks the flood's sign, and wins the level. The screens on the way
// are kept beside the build as pictures.
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/FileList.h"
#include "game/app/Profile.h"
#include "game/app/Profiles.h"
#include "game/level/BuildingProblem.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelQuarry.h"
#include "game/objects/LevelQuarryMason.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/ContextButton.h"
#include "game/ui/MainBar.h"
#include "game/ui/MainMenu.h"
#include "game/ui/ObjectHint.h"
#include "tests/game/play/DisplayPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

using namespace ruvo;
using velmara::ui::Point;
using Pixels = platform::d3dgl::testing::Pixels;

namespace {

constexpr int kOrderPause = 20;
constexpr uint32_t kQuarryLevel = 3;

struct Area {
    int32_t left, top, right, bottom;
};

bool near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

class QuarryLevelSights : public testsupport::DisplayPlay {
protected:
    QuarryLevelSights() : DisplayPlay("ruvo_quarry_sights_test") {}

    void SetUp() override
    {
        DisplayPlay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The first three levels won, the fourth open; the music off.
        Profile profile{};
        profile.reset();
        profile.setName("Mara");
        for (unsigned k = 0; k < kQuarryLevel; ++k)
            profile.raiseLevelResult(k, 3);
        profile.raiseLevelResult(kQuarryLevel, 1);
        profile.setLastLevel(int32_t(kQuarryLevel) - 1);
        writePlayer(profile, "game_cursor\t= true\r\nmus_volume\t= 0.000000\r\nsnd_volume\t= 0.750000\r\n");
    }

    // Where a level sprite's frame is drawn, in target pixels.
    static Area drawnBounds(const velmara::video::Sprite& sprite, bool onMap = true)
    {
        const velmara::video::AtlasFrame* frame = sprite.currentFrame();
        if (frame == nullptr)
            return Area{0, 0, 0, 0};
        const LevelPoint camera = onMap ? g_level->cameraOffset() : LevelPoint{0, 0};
        const int32_t x = sprite.x - camera.x + frame->offsetX - sprite.pivotX;
        const int32_t y = sprite.y - camera.y + frame->offsetY - sprite.pivotY;
        return Area{x, y, x + (frame->right - frame->left), y + (frame->bottom - frame->top)};
    }
    // How many window pixels of a target area differ between two shots.
    static int differing(const Pixels& a, const Pixels& b, const Area& area, int tolerance = 24)
    {
        const Point from = windowPixelOf(Point{area.left, area.top});
        const Point to = windowPixelOf(Point{area.right, area.bottom});
        int count = 0;
        for (int32_t y = std::max(from.y, 0); y < std::min(to.y, int32_t(a.height)); ++y) {
            for (int32_t x = std::max(from.x, 0); x < std::min(to.x, int32_t(a.width)); ++x)
                count += near(a.at(unsigned(x), unsigned(y)), b.at(unsigned(x), unsigned(y)), tolerance) ? 0 : 1;
        }
        return count;
    }
    // The middle of a ring button's icon as drawn.
    static bool ringButton(uint32_t action, Point* cursor)
    {
        for (const ActionMenu::ActionButton& button : g_actionMenu->buttons) {
            if (button.action != action)
                continue;
            const Area at = drawnBounds(button.icon, false);
            *cursor = Point{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
            return at.right > at.left;
        }
        return false;
    }
    // A click on the object as drawn, then on the ring's button of the
    // order; false when the ring or the button does not show.
    bool orderOnTheRing(const LevelObject& object, uint32_t action, const char* shot)
    {
        Point on{};
        if (!aimAtBase(object, &on))
            return false;
        click(on);
        if (!framesUntil([] { return g_actionMenu->isOpen() && g_actionMenu->openDelay <= 0.0f; }, 30))
            return false;
        frames(8);
        if (shot != nullptr)
            shoot(shot);
        Point button{};
        if (!ringButton(action, &button))
            return false;
        click(button);
        return true;
    }
    // Frames of the player's own play (palms and drops) until done.
    template <class Done>
    bool playUntil(Done done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            playerStep(kOrderPause);
        }
        return done();
    }
    static LevelQuarry* quarry() { return firstOf<LevelQuarry>(); }
};

TEST_F(QuarryLevelSights, AQuarryRisesWorksDropsItsRocksIsFloodedAndFixedAndTheLevelIsWon)
{
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    ASSERT_NE(g_mainMenu, nullptr);
    ASSERT_GE(g_levelList.count, kQuarryLevel + 1);
    frames(20);
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 300));
    ASSERT_TRUE(framesUntil([] { return !g_worldMap->ways.running() && !g_worldMap->flag.isHopping(); }, 600));
    frames(10);
    click(onTarget(g_worldMap->buttons[kQuarryLevel]));
    ASSERT_TRUE(framesUntil([] { return g_gameState == 9 && g_level != nullptr && screenClear(); }, 400));
    EXPECT_STREQ(g_level->name.c_str(), "lvl04");
    ASSERT_TRUE(clickThroughDialog());
    frames(30);

    // The hint points at the building site, where the quarry is raised.
    LevelPlaceUnderConstruction* site = firstOf<LevelPlaceUnderConstruction>();
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(g_objectHint->targetObject, site);
    shoot("quarry_start.png");

    const int rocksBefore = std::atoi(g_mainBar->counterText(kResourceRock).c_str());
    ASSERT_TRUE(orderOnTheRing(*site, 4, "quarry_site_ring.png"));
    frames(3);
    EXPECT_LT(std::atoi(g_mainBar->counterText(kResourceRock).c_str()), rocksBefore)
        << "the rock counter falls by the quarry's price";

    // The quarry rises on the site, then stands in its place.
    ASSERT_TRUE(playUntil([site] { return site->building != nullptr && site->building->actionProgress > 0.5f; },
                          1500));
    shoot("quarry_rising.png");
    ASSERT_TRUE(playUntil([] { return quarry() != nullptr; }, 1500));
    LevelQuarry* built = quarry();
    EXPECT_EQ(built->grade, 1u);

    // The mason hacks at the rock while the crane waits; then the crane
    // swings its block, its pictures changing on the screen.
    ASSERT_TRUE(playUntil([built] { return built->craneState == kCraneWaiting; }, 600));
    frames(5);
    ASSERT_NE(built->mason->bodySprite.animation, nullptr);
    EXPECT_STREQ(built->mason->bodySprite.animation->name, "kirka");
    shoot("quarry_mason_at_work.png");
    ASSERT_TRUE(playUntil([built] { return built->craneState == kCraneWorking; }, 900));
    std::set<uint32_t> craneFrames;
    int craneMoved = 0;
    Pixels before = screen();
    for (int i = 0; i < 40 && built->craneState == kCraneWorking; ++i) {
        frames(2);
        craneFrames.insert(built->crane->frameIndex);
        const Pixels now = screen();
        craneMoved = std::max(craneMoved, differing(before, now, drawnBounds(*built->crane)));
        if (i == 10)
            shoot("quarry_crane_swinging.png");
        before = now;
    }
    EXPECT_GE(craneFrames.size(), 4u) << "the crane's work is animated";
    EXPECT_GT(craneMoved, 40) << "the swinging crane changes what the screen shows";

    // The cycle's rocks drop beside the quarry and the pointer takes them.
    ASSERT_TRUE(playUntil(
        [built] {
            return std::any_of(g_level->drops.begin(), g_level->drops.end(),
                               [built](const LevelDrop* d) { return d->source == built; });
        },
        300));
    frames(10);
    shoot("quarry_rocks_dropped.png");
    const int rocksBeforeTaking = std::atoi(g_mainBar->counterText(kResourceRock).c_str());
    ASSERT_TRUE(playUntil([built] { return !built->isOutputPending(); }, 900));
    // A taken drop's rocks reach the counter once its label has risen.
    EXPECT_TRUE(framesUntil(
        [rocksBeforeTaking] { return std::atoi(g_mainBar->counterText(kResourceRock).c_str()) > rocksBeforeTaking; },
        150));

    // The upgrade on the ring, once the stock pays for it.
    ASSERT_TRUE(playUntil([built] { return g_level->getAvailableActions(built, 128) == 128; }, 3000));
    ASSERT_TRUE(orderOnTheRing(*built, 128, "quarry_upgrade_ring.png"));
    ASSERT_TRUE(playUntil([built] { return built->grade == 2 && !built->actionRunning; }, 3000));
    shoot("quarry_grade_2.png");

    // The flood: the quarry flashes in its colour, then its sign waits for
    // the player, who clicks it.
    ASSERT_NE(built->problem, nullptr);
    ASSERT_TRUE(playUntil([built] { return built->problem->state == kProblemStateRaised; }, 6000));
    std::set<uint32_t> tints;
    for (int i = 0; i < 30 && built->problem->state == kProblemStateRaised; ++i) {
        frame();
        tints.insert(built->mainSprite->color);
    }
    EXPECT_GT(tints.size(), 3u) << "the flash runs through the flood's colour";
    shoot("quarry_flooded.png");
    ASSERT_TRUE(framesUntil([built] { return built->problem->state == kProblemStateWaiting; }, 120));
    frames(10);
    shoot("quarry_flood_sign.png");
    Point sign{};
    ASSERT_TRUE(aimAtSprite(built->problem->sign->base, &sign));
    click(sign);
    frames(3);
    EXPECT_EQ(built->problem->state, kProblemStateFixing) << "the click on the sign fixes the flood";
    ASSERT_TRUE(framesUntil([built] { return built->problem->state == kProblemStateNone; }, 200));

    // On to the win.
    ASSERT_TRUE(playUntil([] { return g_level->state >= kLevelCompletionImage; }, 9000))
        << "tasks " << g_level->tasks[0].progress << "/" << g_level->tasks[0].count << " "
        << g_level->tasks[1].progress << "/" << g_level->tasks[1].count << " " << g_level->tasks[2].progress << "/"
        << g_level->tasks[2].count;
    frames(30);
    shoot("quarry_level_won.png");
    stopGame();
}

} // namespace
