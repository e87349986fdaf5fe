// The fifth level played on the X display through the mouse alone
// (DisplayPlay.h) and read back from the screen: a returning player opens
// the dry fields on the world map, raises a grove and a field on the sites
// the hint shows, sees the gardener tend the trees and their fruit grow,
// the farmer sow, the wheat grow and be mown and the mill turn, calls the
// rain on a drought, takes the food and the wood they drop, upgrades both
// and wins the level. The screens on the way are kept beside the build.
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/FileList.h"
#include "game/app/Profile.h"
#include "game/app/Profiles.h"
#include "game/level/BuildingProblem.h"
#include "game/level/LevelBuildingProblemVisualFixer.h"
#include "game/objects/LevelArable.h"
#include "game/objects/LevelArableFarmer.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelGrove.h"
#include "game/objects/LevelGroveGardener.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/ui/ContextButton.h"
#include "game/ui/LevelStatisticsWindow.h"
#include "game/ui/MainBar.h"
#include "game/ui/MainMenu.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/SelectionMarker.h"
#include "tests/game/play/DisplayPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

using namespace ruvo;
using velmara::ui::Point;
using Pixels = platform::d3dgl::testing::Pixels;

namespace {

constexpr uint32_t kFieldsLevel = 4;
constexpr uint32_t kGroveSite = 285;
constexpr uint32_t kFieldSite = 265;

class FieldsLevelSights : public testsupport::DisplayPlay {
protected:
    FieldsLevelSights() : DisplayPlay("ruvo_fields_sights_test") {}

    void SetUp() override
    {
        DisplayPlay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeReturningPlayer(kFieldsLevel);
    }

    static LevelPlaceUnderConstruction* siteAt(uint32_t cell)
    {
        for (LevelObject* object : g_level->objects) {
            auto* site = dynamic_cast<LevelPlaceUnderConstruction*>(object);
            if (site != nullptr && !site->replaced && site->cellIndex == cell)
                return site;
        }
        return nullptr;
    }
    static const BuildingProblem* waitingSign()
    {
        for (const LevelObject* object : g_level->objects) {
            const auto* building = dynamic_cast<const LevelBuilding*>(object);
            if (building != nullptr && !building->replaced && building->problem != nullptr &&
                building->problem->state == kProblemStateWaiting && building->problem->sign != nullptr)
                return building->problem;
        }
        return nullptr;
    }
    // The level's player, who also clicks a drought's sign as soon as it
    // waits for him, once he has seen the first drought through.
    template <class Done>
    bool playOn(Done done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            Point sign{};
            const BuildingProblem* problem = waitingSign();
            if (m_clicksSigns && problem != nullptr && framesStepped >= m_nextSign &&
                aimAtSprite(problem->sign->base, &sign)) {
                click(sign);
                m_nextSign = framesStepped + 10;
                continue;
            }
            playerStep(kOrderPause);
        }
        return done();
    }
    // Whether the screen changes inside the sprite's drawn frame over the
    // next frames while the condition holds; shoots once on the way.
    template <class While>
    int changesWhile(const velmara::video::Sprite& sprite, While holds, int limit, const char* shot)
    {
        int most = 0;
        Pixels before = screen();
        for (int i = 0; i < limit && holds(); ++i) {
            frames(3);
            const Pixels now = screen();
            most = std::max(most, differing(before, now, drawnBounds(sprite)));
            if (i == 4 && shot != nullptr)
                shoot(shot);
            before = now;
        }
        return most;
    }
    int counter(uint32_t resource) const { return std::atoi(g_mainBar->counterText(resource).c_str()); }

    // Whether the player clicks the signs himself, and the frame from which
    // he looks for one again.
    bool m_clicksSigns = false;
    int m_nextSign = 0;
};

TEST_F(FieldsLevelSights, AGroveAndAFieldRiseWorkAndDropTheirHarvestADroughtIsFixedAndTheLevelIsWon)
{
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    ASSERT_NE(g_mainMenu, nullptr);
    ASSERT_GE(g_levelList.count, kFieldsLevel + 1);
    frames(20);
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 300));
    ASSERT_TRUE(framesUntil([] { return !g_worldMap->ways.running() && !g_worldMap->flag.isHopping(); }, 600));
    frames(10);
    click(onTarget(g_worldMap->buttons[kFieldsLevel]));
    ASSERT_TRUE(framesUntil([] { return g_gameState == 9 && g_level != nullptr && screenClear(); }, 400));
    EXPECT_STREQ(g_level->name.c_str(), "lvl05");
    ASSERT_TRUE(clickThroughDialog());
    frames(30);

    // The hint points at the left site: the grove is raised there.
    LevelPlaceUnderConstruction* groveSite = siteAt(kGroveSite);
    ASSERT_NE(groveSite, nullptr);
    EXPECT_EQ(g_objectHint->targetObject, groveSite);
    shoot("fields_start.png");
    ASSERT_TRUE(orderOnTheRing(*groveSite, 16, "fields_grove_ring.png"));
    ASSERT_TRUE(playOn([] { return firstOf<LevelGrove>() != nullptr; }, 2000));
    LevelGrove* grove = firstOf<LevelGrove>();

    // Then at the right one, for the field.
    LevelPlaceUnderConstruction* fieldSite = siteAt(kFieldSite);
    ASSERT_NE(fieldSite, nullptr);
    ASSERT_TRUE(framesUntil([fieldSite] { return g_objectHint->targetObject == fieldSite; }, 60));
    ASSERT_TRUE(playOn([fieldSite] { return g_level->getAvailableActions(fieldSite, 8) == 8; }, 3000));
    ASSERT_TRUE(orderOnTheRing(*fieldSite, 8, "fields_field_ring.png"));

    // The gardener walks to the tree and tends it: it shakes and its fruit
    // grows on the screen.
    ASSERT_TRUE(playOn([grove] { return grove->gardener->isPlaying("action_left"); }, 1500));
    const int treeChanged = changesWhile(
        grove->trees[0].treeSprite, [grove] { return grove->groveState == kGroveTending; }, 60,
        "fields_gardener_tending.png");
    EXPECT_GT(treeChanged, 30) << "the tended tree and its fruit change on the screen";
    ASSERT_TRUE(playOn([] { return firstOf<LevelArable>() != nullptr; }, 2000));
    LevelArable* field = firstOf<LevelArable>();

    // The farmer sows, the wheat grows, ripens and is mown, the mill turns.
    ASSERT_TRUE(playOn([field] { return field->farmer->isPlaying("sows_left"); }, 1500));
    shoot("fields_farmer_sowing.png");
    ASSERT_TRUE(playOn([field] { return field->fieldState == kFieldGrowing; }, 900));
    const int wheatGrew = changesWhile(
        field->plots[0].wheat, [field] { return field->fieldState == kFieldGrowing; }, 200, "fields_wheat_growing.png");
    EXPECT_GT(wheatGrew, 30) << "the growing wheat changes on the screen";
    ASSERT_TRUE(playOn([field] { return field->farmer->isPlaying("mow_left"); }, 900));
    shoot("fields_farmer_mowing.png");
    ASSERT_TRUE(playOn([field] { return field->fieldState == kFieldMilling; }, 900));
    const int millTurned = changesWhile(
        *field->mainSprite, [field] { return field->fieldState == kFieldMilling; }, 100, "fields_mill_turning.png");
    EXPECT_GT(millTurned, 30) << "the mill's sails turn on the screen";

    // Drought: a building flashes in its colour, its sign is clicked over
    // a drop lying under it, the rain cloud comes and the drought is gone.
    LevelBuilding* struck = nullptr;
    ASSERT_TRUE(playOn(
        [&struck, grove, field] {
            for (LevelBuilding* b : {static_cast<LevelBuilding*>(grove), static_cast<LevelBuilding*>(field)}) {
                if (b->problem != nullptr && b->problem->state == kProblemStateRaised)
                    struck = b;
            }
            return struck != nullptr;
        },
        9000));
    std::set<uint32_t> tints;
    for (int i = 0; i < 30 && struck->problem->state == kProblemStateRaised; ++i) {
        frame();
        tints.insert(struck->problem->tint);
    }
    EXPECT_GT(tints.size(), 3u) << "the flash runs through the drought's colour";
    ASSERT_TRUE(framesUntil([struck] { return struck->problem->state == kProblemStateWaiting; }, 120));
    frames(10);
    shoot("fields_drought_sign.png");
    Point sign{};
    ASSERT_TRUE(aimAtSprite(struck->problem->sign->base, &sign));
    // The harvest falls at the buildings' feet, the sign stands over the
    // middle: the drop is laid under it.
    moveTo(restingPlace());
    auto* under = new LevelDrop(struck->cellIndex, nullptr, DropContent{0, {1, 0, 0, 0, 0}});
    const velmara::video::AtlasFrame* picture = under->sprite.currentFrame();
    ASSERT_NE(picture, nullptr);
    const LevelPoint onSign = g_level->mapPoint(LevelPoint{sign.x, sign.y});
    under->startX = onSign.x - picture->offsetX - (picture->right - picture->left) / 2;
    under->startY = onSign.y - picture->offsetY - (picture->bottom - picture->top) / 2;
    g_level->spawnDrop(under);
    ASSERT_TRUE(framesUntil([under] { return under->timer <= 0.0f; }, 60));
    ASSERT_EQ(g_level->findDropAt(onSign), under);
    // Once the sign goes, the drop shows under the pointer, which takes it.
    bool takenUnderTheSign = false;
    afterEachFrame = [&] {
        takenUnderTheSign = takenUnderTheSign || (struck->problem->state == kProblemStateWaiting &&
                                                  g_level->findDropAt(onSign) != under);
    };
    click(sign);
    afterEachFrame = nullptr;
    frames(3);
    EXPECT_EQ(struck->problem->state, kProblemStateFixing) << "the click on the sign calls the rain";
    EXPECT_FALSE(takenUnderTheSign) << "the drop under the sign is left lying";
    ASSERT_NE(struck->problem->fixer, nullptr);
    frames(15);
    shoot("fields_rain.png");
    ASSERT_TRUE(framesUntil([struck] { return struck->problem->state == kProblemStateNone; }, 300));
    // From here on the player clicks every sign as it comes.
    m_clicksSigns = true;

    // Each lets its harvest fall at its foot, the grove's on its log pile,
    // the field's on its soil, where it shows plainly.
    for (const LevelObject* building : {static_cast<const LevelObject*>(grove), static_cast<const LevelObject*>(field)}) {
        moveTo(restingPlace());
        ASSERT_TRUE(framesUntil([building] { return dropAtTheFootOf(building) != nullptr; }, 1500));
        EXPECT_GE(dropStandsOut(*dropAtTheFootOf(building)), kPlainDrop)
            << (building == grove ? "the grove's" : "the field's") << " drop stands out from what it lies on";
        shoot(building == grove ? "fields_grove_drop.png" : "fields_field_drop.png");
    }

    // Food and wood drop beside the buildings and the pointer takes them.
    const int food = counter(kResourceFood);
    const int wood = counter(kResourceWood);
    ASSERT_TRUE(playOn([&] { return counter(kResourceFood) > food && counter(kResourceWood) > wood; }, 6000))
        << "food " << counter(kResourceFood) << ", wood " << counter(kResourceWood);

    // Both raised to their second grade on the ring, once the stock pays.
    for (LevelProductionBuilding* building : {static_cast<LevelProductionBuilding*>(field),
                                              static_cast<LevelProductionBuilding*>(grove)}) {
        // A drought striking between the player's look and his click
        // leaves the building nothing to offer for a while: he looks again.
        bool ordered = false;
        for (int attempt = 0; attempt < 3 && !ordered; ++attempt) {
            ASSERT_TRUE(playOn([building] { return g_level->getAvailableActions(building, 128) == 128 &&
                                                   !building->actionRunning &&
                                                   (building->problem == nullptr ||
                                                    building->problem->state == kProblemStateNone); },
                               6000));
            // The click goes on the middle of the building's drawn ground.
            Point on{};
            ASSERT_TRUE(aimAtSprite(*building->shadowSprite, &on));
            ordered = orderOnTheRingAt(on, 128, building == field ? "fields_upgrade_ring.png" : nullptr);
            if (!ordered) {
                std::printf("the upgrade's click gave no ring: problem %d, running %d, available %u, ring %d\n",
                            building->problem != nullptr ? int(building->problem->state) : -1,
                            int(building->actionRunning), g_level->getAvailableActions(building, 128),
                            int(g_actionMenu->isOpen()));
            }
        }
        ASSERT_TRUE(ordered);
        ASSERT_TRUE(playOn([building] { return building->grade == 2 && !building->actionRunning; }, 3000));
    }
    shoot("fields_grade_2.png");

    // At grade 2 the gardener's round tends two trees, each shaken as he
    // works, while the fruit grows on all three.
    ASSERT_TRUE(playOn([grove] { return grove->groveState == kGroveTending; }, 3000));
    std::set<uint32_t> shaken;
    std::set<uint32_t> fruited;
    for (int i = 0; i < 600 && grove->groveState == kGroveTending; ++i) {
        playOn([] { return false; }, 1);
        for (uint32_t k = 0; k < LevelGrove::kTreeCount; ++k) {
            if (grove->trees[k].shakeTimer > 0.0f)
                shaken.insert(k);
            if (grove->trees[k].fruitSprite.alpha > 200)
                fruited.insert(k);
        }
    }
    EXPECT_EQ(shaken, (std::set<uint32_t>{0, 1}));
    EXPECT_EQ(fruited.size(), 3u) << "the fruit grew on every tree";

    // On to the win, the pointer resting on the hut between the drops the
    // player takes: he gives no more orders and leaves the droughts' signs
    // alone, so that the hut is most often the last thing lit before the
    // win, which takes the highlight off. The win may come in any frame,
    // one where the game has not yet seen the pointer leave a taken drop
    // among them, so the last thing lit is read frame by frame.
    const LevelHut* hut = firstOf<LevelHut>();
    ASSERT_NE(hut, nullptr);
    Point onHut{};
    ASSERT_TRUE(aimAtBase(*hut, &onHut));
    giveNoMoreOrders();
    m_clicksSigns = false;
    const LevelObject* lastLit = nullptr;
    uint32_t highlight = 0;
    bool won = false;
    afterEachFrame = [&, level = g_level] {
        if (g_level != level || won)
            return;
        won = g_level->state >= kLevelCompletionImage;
        if (!won && g_level->hoverObject != nullptr) {
            lastLit = g_level->hoverObject;
            highlight = g_level->hoverColor;
        }
    };
    moveTo(onHut);
    for (int i = 0; i < 12000 && !won; ++i) {
        Point drop{};
        const bool dropToTake = std::any_of(g_level->drops.begin(), g_level->drops.end(),
                                            [&drop](const LevelDrop* d) { return aimAtDrop(*d, &drop); });
        if (dropToTake) {
            playOn([] { return false; }, 1);
            // Straight back: the building at a taken drop's foot is not
            // left lit under the pointer.
            moveTo(onHut);
        }
        frame();
    }
    ASSERT_TRUE(won) << "tasks " << g_level->tasks[0].progress << "/" << g_level->tasks[0].count << " "
                     << g_level->tasks[1].progress << "/" << g_level->tasks[1].count << " "
                     << g_level->tasks[2].progress << "/" << g_level->tasks[2].count;
    frames(30);
    shoot("fields_level_won.png");

    // Behind the results the level is dimmed and takes no more orders:
    // nothing on it stays highlighted. Read where the hut's highlight
    // stood, beside the window. A building lit last under a drop the
    // player had just taken stands behind the window or beside the
    // field's red flag, where its highlight cannot be told: the play says
    // so and reads nothing.
    ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_levelStatisticsWindow); }, 400));
    frames(5);
    shoot("fields_statistics.png");
    std::printf("lit last before the win: %s\n",
                lastLit == nullptr ? "nothing" : lastLit == hut ? "the hut" : "a building at a drop");
    if (lastLit == hut) {
        const Pixels results = screen();
        const Area marker = drawnBounds(*g_selectionMarker);
        const Point window = g_levelStatisticsWindow->getAlignedPosition();
        const Point from = windowPixelOf(Point{marker.left, marker.top});
        const Point to = windowPixelOf(Point{std::min(marker.right, window.x), marker.bottom});
        int lit = 0;
        for (int32_t y = std::max(from.y, 0); y < std::min(to.y, int32_t(results.height)); ++y) {
            for (int32_t x = std::max(from.x, 0); x < std::min(to.x, int32_t(results.width)); ++x) {
                const uint32_t c = results.at(unsigned(x), unsigned(y));
                const int red = int((c >> 16) & 0xFF), green = int((c >> 8) & 0xFF), blue = int(c & 0xFF);
                // The highlight's own pure hue, even dimmed: nothing else of
                // the scene (the fireworks' sparks included) is so nearly
                // one colour.
                const int hue = (highlight & 0xFF00u) != 0 ? green : red;
                const int others = (highlight & 0xFF00u) != 0 ? std::max(red, blue) : std::max(green, blue);
                lit += hue > 60 && hue > 3 * others;
            }
        }
        EXPECT_NE(highlight >> 24, 0u) << "the hut was lit";
        EXPECT_LT(marker.left, window.x) << "the hut's highlight stood beside the window";
        EXPECT_LT(lit, 50) << "the hut's highlight still shows behind the results";
    }
    stopGame();
}

} // namespace
