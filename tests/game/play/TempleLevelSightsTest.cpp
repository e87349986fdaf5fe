// The seventh level played on the X display through the mouse alone
// (DisplayPlay.h) and read back from the screen: a returning player opens
// the temple shore on the world map, finds the ruined market and temple
// lit where their pictures stand, mends the market the hint shows, trades
// food for wood on its ring opened at its picture's middle, mends the
// temple and sees its dearer offerings priced in red, offers sandals while
// the shaman prays, cures a worker who fell sick at the mended altar and
// wins the level. The screens on the way are kept beside the build.
#include "game/app/FileList.h"
#include "game/objects/LevelAltar.h"
#include "game/objects/LevelMarket.h"
#include "game/objects/LevelMarketTrader.h"
#include "game/objects/LevelTemple.h"
#include "game/objects/LevelWorker.h"
#include "game/ui/ContextButton.h"
#include "game/ui/MainBar.h"
#include "game/ui/MainMenu.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/SelectionMarker.h"
#include "game/ui/Tooltip.h"
#include "game/ui/TradePanel.h"
#include "tests/game/play/DisplayPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <typeinfo>

using namespace ruvo;
using velmara::ui::Point;
using Pixels = platform::d3dgl::testing::Pixels;

namespace {

constexpr uint32_t kTempleLevel = 6;
constexpr uint32_t kTrade = LevelBuildingShopping::kTradeBit;
constexpr uint32_t kTrading = 4;

class TempleLevelSights : public testsupport::DisplayPlay {
protected:
    TempleLevelSights() : DisplayPlay("ruvo_temple_sights_test") {}

    void SetUp() override
    {
        DisplayPlay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeReturningPlayer(kTempleLevel);
    }

    int counter(uint32_t resource) const { return std::atoi(g_mainBar->counterText(resource).c_str()); }

    // What the level's sickness has shown so far: a worker fallen sick,
    // the cure sign over the altar, the cure running on a sick worker
    // (whichever of the sick the level sends: a second may fall sick
    // before the first is cured, and the one nearer the altar goes), his
    // cure, and his going back to work. Looked at every frame of the
    // player's play, whichever order the play brings them in.
    struct Sickness {
        bool fellSick = false;
        bool signShown = false;
        LevelWorker* worker = nullptr;  // the one the cure runs on
        bool cureRan = false;
        bool cured = false;
        bool backAtWork = false;
    };
    void watchSickness(const LevelAltar& altar)
    {
        Sickness& s = m_sickness;
        if (!s.fellSick) {
            s.fellSick = g_level->countSickWorkers() > 0;
            if (!s.fellSick)
                return;
        }
        if (!s.signShown && altar.showsCureSign() && !altar.ruined) {
            s.signShown = true;
            shoot("temple_cure_sign.png");
        }
        if (!s.cureRan && altar.actionRunning && altar.actionBit == LevelAltar::kCure &&
            altar.curedWorker() != nullptr) {
            s.worker = altar.curedWorker();
            s.cureRan = true;
            shoot("temple_cure.png");
        }
        if (!s.cureRan)
            return;
        if (!s.cured && !s.worker->sick)
            s.cured = true;
        // Cured, he is one of the workers that can be sent again.
        if (s.cured && !s.worker->sick && s.worker->job.target != &altar &&
            (s.worker->state <= kWorkerIdleSitting || s.worker->state == kWorkerWalkingToJob ||
             s.worker->state == kWorkerWorking))
            s.backAtWork = true;
    }
    // The player's play until done, the sickness looked at before each
    // step too.
    template <class Done>
    bool playWatching(const LevelAltar& altar, Done done, int limit)
    {
        return playUntil(
            [&] {
                watchSickness(altar);
                return done();
            },
            limit);
    }

    Sickness m_sickness;

    // What stands between the sick and the cure, for a play that waited in
    // vain: each worker, the altar's sign and order, the queued jobs.
    static std::string sicknessReport(const LevelAltar& altar)
    {
        std::ostringstream out;
        out << "level state " << g_level->state << ", time left " << g_level->timeLeft << ", stock";
        for (uint32_t amount : g_level->stock)
            out << ' ' << amount;
        out << "\naltar: mask " << altar.getActionMask() << ", available "
            << g_level->getAvailableActions(&altar, altar.getActionMask()) << ", running " << altar.actionRunning
            << " bit " << altar.actionBit << " progress " << altar.actionProgress << ", engaged "
            << g_level->isObjectEngaged(&altar) << ", sign " << altar.showsCureSign();
        if (altar.contextButton != nullptr) {
            Point at{};
            out << " id " << altar.contextButton->id << " enabled " << int(altar.contextButton->button->enabled)
                << " aimed " << aimAtSprite(altar.contextButton->icon, &at) << " at " << at.x << ',' << at.y;
        }
        for (const LevelJob& job : g_level->jobs)
            out << "\nqueued: bit " << job.actionBit << " on "
                << (job.target != nullptr ? typeid(*job.target).name() : "nothing");
        for (const LevelWorker* worker : g_level->workers) {
            out << "\nworker at " << worker->cellIndex << ": state " << worker->state << ", sick " << worker->sick
                << ", path " << worker->path.size() << ", job bit " << worker->job.actionBit << " on "
                << (worker->job.target != nullptr ? typeid(*worker->job.target).name() : "nothing");
        }
        return out.str();
    }

    // The biggest offering the stock pays now; 0 for none.
    static uint32_t dearestAffordable(const LevelTemple& temple)
    {
        const uint32_t affordable = temple.getAffordableShopActions();
        for (uint32_t bit = 256; bit >= 64; bit >>= 1) {
            if ((affordable & bit) != 0)
                return bit;
        }
        return 0;
    }
};

TEST_F(TempleLevelSights, TheRuinsAreMendedFoodAndSandalsAreTradedASickWorkerIsCuredAndTheLevelIsWon)
{
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    ASSERT_NE(g_mainMenu, nullptr);
    ASSERT_GE(g_levelList.count, kTempleLevel + 1);
    frames(20);
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 300));
    ASSERT_TRUE(framesUntil([] { return !g_worldMap->ways.running() && !g_worldMap->flag.isHopping(); }, 600));
    frames(10);
    click(onTarget(g_worldMap->buttons[kTempleLevel]));
    ASSERT_TRUE(framesUntil([] { return g_gameState == 9 && g_level != nullptr && screenClear(); }, 400));
    EXPECT_STREQ(g_level->name.c_str(), "lvl07");
    ASSERT_TRUE(clickThroughDialog());
    frames(30);
    shoot("temple_start.png");

    LevelMarket* market = firstOf<LevelMarket>();
    LevelTemple* temple = firstOf<LevelTemple>();
    LevelAltar* altar = firstOf<LevelAltar>();
    ASSERT_NE(market, nullptr);
    ASSERT_NE(temple, nullptr);
    ASSERT_NE(altar, nullptr);
    // The sickness is looked at after every frame of the level, whatever
    // the play is doing: a cure ordered at the end of one step of the
    // player's may run its whole course while the play waits on a trade.
    afterEachFrame = [this, altar, level = g_level] {
        if (g_level == level)
            watchSickness(*altar);
    };
    ASSERT_TRUE(market->ruined && temple->ruined && altar->ruined);
    EXPECT_EQ(g_objectHint->targetObject, market);

    // Pointed at the middle of their pictures, the ruined market and temple
    // light up with their repair's price, each with the highlight lying
    // under its picture.
    for (const LevelObject* ruin : {static_cast<LevelObject*>(market), static_cast<LevelObject*>(temple)}) {
        moveTo(Point{g_renderTargetWidth / 2, g_renderTargetHeight - 40});
        frames(3);
        ShownPicture picture;
        ASSERT_TRUE(shownPicture(*ruin, &picture));
        const Area& shown = picture.bounds;
        pointAt(picture.middle);
        frames(3);
        EXPECT_EQ(g_level->hoverObject, ruin) << "taken where its picture is drawn";
        EXPECT_TRUE(g_tooltip->isShown());
        ASSERT_EQ(g_selectionMarker->object, ruin);
        const int32_t markerMiddle = g_selectionMarker->x - g_level->cameraOffset().x;
        EXPECT_NEAR(markerMiddle, (shown.left + shown.right) / 2, 10) << "the highlight lies under the picture";
        EXPECT_GT(g_selectionMarker->y - g_level->cameraOffset().y, shown.top);
        EXPECT_LT(g_selectionMarker->y - g_level->cameraOffset().y, shown.bottom);
    }
    shoot("temple_ruin_pointed.png");

    // The market's drawn repair button is clicked and a worker mends it.
    ASSERT_NE(market->contextButton, nullptr);
    Point button{};
    ASSERT_TRUE(aimAtSprite(market->contextButton->icon, &button));
    click(button);
    ASSERT_TRUE(framesUntil([market] { return market->actionRunning; }, 600));
    ASSERT_TRUE(framesUntil([market] { return !market->ruined; }, 1800));
    frames(20);
    shoot("temple_market_mended.png");

    // Food for wood on the market's ring: paid, the trader trades with the
    // worker who came, and the wood reaches the stock.
    const int food = counter(kResourceFood);
    const int wood = counter(kResourceWood);
    ASSERT_TRUE(trade(*market, 8, "temple_market_ring.png"));
    frames(3);
    EXPECT_LT(counter(kResourceFood), food) << "the food was paid";
    ASSERT_TRUE(framesUntil([market] { return market->trader->state == kTrading; }, 900)) << "the trader trades";
    frames(10);
    shoot("temple_market_trading.png");
    ASSERT_TRUE(playWatching(*altar, [market] { return !market->actionRunning; }, 1800));
    ASSERT_TRUE(playWatching(*altar, [this, wood] { return counter(kResourceWood) > wood; }, 900)) << "the wood came";

    // The player goes on: the temple and the altar are mended through
    // their buttons with that wood and the palms'.
    ASSERT_TRUE(playWatching(*altar, [temple, altar] { return !temple->ruined && !altar->ruined; }, 9000))
        << "wood " << counter(kResourceWood);
    frames(20);
    shoot("temple_mended.png");

    // The large offering costs more sandals than the grove has brought
    // (the player offers it first when it has): pointed at on the ring,
    // its price shows in red.
    constexpr uint32_t kAll = 64 | 128 | 256;
    for (int round = 0; round < 6; ++round) {
        ASSERT_TRUE(playWatching(*altar, [temple] { return temple->getAffordableShopActions() != 0 && !temple->actionRunning &&
                                                g_level->countFreeWorkers() > 0; },
                              6000));
        if (temple->getAffordableShopActions() != kAll)
            break;
        ASSERT_TRUE(trade(*temple, 256));
        ASSERT_TRUE(playWatching(*altar, [temple] { return !temple->actionRunning; }, 1800));
    }
    ASSERT_NE(temple->getAffordableShopActions(), kAll);
    const uint32_t sandals = g_level->stock[kResourceSandal];
    ASSERT_TRUE(openRing(*temple));
    frames(5);
    Point dear{};
    ASSERT_TRUE(offerDisc(256, &dear));
    pointAt(dear);
    frames(5);
    ASSERT_NE(g_tradePanel->hoveredOffer, nullptr);
    const DisplayPlay::Ink refused = inkIn(screen(), drawnBounds(g_tradePanel->box, false));
    shoot("temple_ring_dear_offer.png");
    EXPECT_GT(refused.red, 20) << "the price the stock cannot pay is red";
    Point cheap{};
    ASSERT_TRUE(offerDisc(64, &cheap));
    pointAt(cheap);
    frames(5);
    const DisplayPlay::Ink paid = inkIn(screen(), drawnBounds(g_tradePanel->box, false));
    EXPECT_LT(paid.red, refused.red / 4) << "the one it pays is not";
    // What the offering gives reads dark on the cream card (the icons stand
    // below the upper half of the amount's line).
    const velmara::video::TextLabel& gives = g_tradePanel->receivedLabel;
    const Area figure{gives.x(), gives.y(), gives.x() + gives.boxWidth(), gives.y() + gives.boxHeight() / 2};
    EXPECT_GT(inkIn(screen(), figure).dark, 20) << "the amount it gives reads on the card";
    shoot("temple_ring_offer.png");
    click(cheap);
    ASSERT_TRUE(framesUntil([temple] { return temple->actionRunning && temple->actionBit == kTrade; }, 30));
    EXPECT_EQ(g_level->stock[kResourceSandal], sandals - 1) << "one sandal offered";
    ASSERT_TRUE(framesUntil([temple] { return temple->shaman->state == kShamanPraying; }, 900));
    frames(15);
    shoot("temple_shaman_praying.png");

    // Sickness goes round; the sick worker is cured at the altar through
    // its sign, which the player clicks as any other order it shows, and
    // is free to work again.
    ASSERT_TRUE(playWatching(*altar, [this] { return m_sickness.backAtWork; }, 6000))
        << "sick " << m_sickness.fellSick << ", sign " << m_sickness.signShown << ", cure "
        << m_sickness.cureRan << ", cured " << m_sickness.cured << "\n" << sicknessReport(*altar);
    EXPECT_GE(g_level->statistics[9], 1u) << "counted as cured";

    // More sandals from the grove go to the temple until the mana is in.
    for (int round = 0; round < 12 && g_level->state < kLevelCompletionImage; ++round) {
        ASSERT_TRUE(playWatching(*altar, 
            [temple] {
                return g_level->state >= kLevelCompletionImage ||
                       (!temple->actionRunning && dearestAffordable(*temple) != 0 && g_level->countFreeWorkers() > 0);
            },
            6000));
        if (g_level->state >= kLevelCompletionImage)
            break;
        ASSERT_TRUE(trade(*temple, dearestAffordable(*temple)));
        ASSERT_TRUE(playWatching(*altar, [temple] { return !temple->actionRunning; }, 1800));
    }
    ASSERT_TRUE(playWatching(*altar, [] { return g_level->state >= kLevelCompletionImage; }, 6000))
        << "tasks " << g_level->tasks[0].progress << "/" << g_level->tasks[0].count << " "
        << g_level->tasks[1].progress << "/" << g_level->tasks[1].count << " " << g_level->tasks[2].progress << "/"
        << g_level->tasks[2].count;
    frames(30);
    shoot("temple_level_won.png");

    stopGame();
}

} // namespace
