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
#include "tests/support/ContrastRatio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

using namespace ruvo;
using velmara::ui::Point;
using Pixels = platform::d3dgl::testing::Pixels;

namespace {

constexpr uint32_t kQuarryLevel = 3;

class QuarryLevelSights : public testsupport::DisplayPlay {
protected:
    QuarryLevelSights() : DisplayPlay("ruvo_quarry_sights_test") {}

    void SetUp() override
    {
        DisplayPlay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeReturningPlayer(kQuarryLevel);
    }

    static LevelQuarry* quarry() { return firstOf<LevelQuarry>(); }

    // The share of a lying drop's outline on the screen, the band two
    // pixels in from the edge of its token, that stands out from the ground
    // the token hides there: some pixel of the band across the edge at that
    // spot keeps a contrast of 3:1 or more against it. The token is found
    // as it is drawn in black: where that leaves less than half the ground.
    double outlineStandsOut(LevelDrop& drop)
    {
        constexpr int32_t kBand = 2;
        std::vector<std::pair<LevelDrop*, float>> lying;
        for (LevelDrop* each : g_level->drops) {
            if (!each->taken && !each->released)
                lying.emplace_back(each, each->alpha);
        }
        for (const auto& [each, alpha] : lying)
            each->alpha = 0.0f;
        frame();
        const Pixels ground = screen();
        for (const auto& [each, alpha] : lying)
            each->alpha = alpha;
        Pixels shown, black;
        // Both of one picture of the token's bobbing.
        for (int tries = 0; tries < 10; ++tries) {
            drop.sprite.color = 0xFF000000u;
            frame();
            black = screen();
            const velmara::video::AtlasFrame* bobbing = drop.sprite.currentFrame();
            drop.sprite.color = 0xFFFFFFFFu;
            frame();
            shown = screen();
            if (drop.sprite.currentFrame() == bobbing)
                break;
        }
        const Area area = drawnBounds(drop.sprite);
        const Point from = windowPixelOf(Point{area.left - kBand, area.top - kBand});
        const Point to = windowPixelOf(Point{area.right + kBand, area.bottom + kBand});
        const auto brightest = [](uint32_t c) { return std::max({c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF}); };
        const auto solid = [&](int32_t x, int32_t y) {
            if (x < from.x || y < from.y || x >= to.x || y >= to.y)
                return false;
            return 2 * brightest(black.at(unsigned(x), unsigned(y))) < brightest(ground.at(unsigned(x), unsigned(y)));
        };
        const auto inBand = [&](int32_t x, int32_t y) {
            bool edge = false;
            for (int32_t dy = -kBand; dy <= kBand && solid(x, y); ++dy) {
                for (int32_t dx = -kBand; dx <= kBand; ++dx)
                    edge = edge || (dx * dx + dy * dy <= kBand * kBand && !solid(x + dx, y + dy));
            }
            return edge;
        };
        int band = 0, plain = 0;
        for (int32_t y = from.y; y < to.y; ++y) {
            for (int32_t x = from.x; x < to.x; ++x) {
                if (!inBand(x, y))
                    continue;
                const uint32_t under = ground.at(unsigned(x), unsigned(y));
                bool seen = false;
                for (int32_t dy = -kBand; dy <= kBand && !seen; ++dy) {
                    for (int32_t dx = -kBand; dx <= kBand && !seen; ++dx) {
                        seen = inBand(x + dx, y + dy) &&
                               velmara::test::contrastRatio(shown.at(unsigned(x + dx), unsigned(y + dy)), under) >= 3.0;
                    }
                }
                ++band;
                plain += seen;
            }
        }
        return band > 0 ? double(plain) / band : 0.0;
    }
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

    // The cycle's rocks drop at the quarry's foot, on its own grey stones,
    // and show plainly there; the pointer takes them.
    ASSERT_TRUE(playUntil(
        [built] {
            return std::any_of(g_level->drops.begin(), g_level->drops.end(),
                               [built](const LevelDrop* d) { return d->source == built; });
        },
        300));
    moveTo(restingPlace());
    ASSERT_TRUE(framesUntil([built] { return dropAtTheFootOf(built) != nullptr; }, 60));
    EXPECT_GE(dropStandsOut(*dropAtTheFootOf(built)), kPlainDrop) << "the rocks stand out from the quarry's stones";
    // Half the token's edge showed where it lay on the dark outlines and
    // timber at the quarry's foot.
    EXPECT_GE(outlineStandsOut(*dropAtTheFootOf(built)), 0.7) << "the token's edge is plain on the quarry's stones";
    shoot("quarry_rocks_dropped.png");
    const int rocksBeforeTaking = std::atoi(g_mainBar->counterText(kResourceRock).c_str());
    // Clicked, the drop is taken and the quarry behind it opens no ring.
    Point onDrop{};
    ASSERT_TRUE(aimAtDrop(*dropAtTheFootOf(built), &onDrop));
    ASSERT_EQ(g_level->pickObject(g_level->mapPoint(LevelPoint{onDrop.x, onDrop.y})), built);
    click(onDrop);
    shoot("quarry_drop_clicked.png");
    EXPECT_FALSE(g_actionMenu->isOpen());
    // The place keeps that one click: the next, a second after the take
    // with the pointer still there, is the quarry's.
    rest(0.6f);
    click(onDrop);
    shoot("quarry_clicked_again.png");
    EXPECT_EQ(g_actionMenu->object, built) << "a second click on the quarry where its drop lay opens its ring";
    click(restingPlace());
    ASSERT_TRUE(playUntil([built] { return !built->isOutputPending(); }, 900));
    // A taken drop's rocks reach the counter once its label has risen.
    EXPECT_TRUE(framesUntil(
        [rocksBeforeTaking] { return std::atoi(g_mainBar->counterText(kResourceRock).c_str()) > rocksBeforeTaking; },
        150));

    // The upgrade on the ring, once the stock pays for it.
    ASSERT_TRUE(playUntil([built] { return g_level->getAvailableActions(built, 128) == 128; }, 3000));
    // A tap on the quarry opens its ring as a click does.
    Point onQuarry{};
    ASSERT_TRUE(aimAtPicture(*built, &onQuarry));
    ASSERT_TRUE(orderOnTheRingAt(onQuarry, 128, "quarry_upgrade_ring.png", true));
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
