// The main bar: counters that follow the stock and blink only when a value
// rises, the time bar with its coins fading over the second after each
// share is crossed, the bonus timers of the level's drop effects, the
// tooltip keys and anchors at the edges of their areas, and the menu button
// that opens the in-game menu through the real mouse events.
#include "engine/input/Mouse.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Progess.h"
#include "engine/video/TextLabel.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/Settings.h"
#include "game/app/StringTable.h"
#include "game/level/Level.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelWorker.h"
#include "game/ui/InGameMenu.h"
#include "game/ui/MainBar.h"
#include "game/ui/MiracleDropTimerShower.h"
#include "tests/support/InterfaceFiles.h"
#include "tests/support/LevelPlacing.h"
#include "tests/support/RecordingRender2D.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ruvo;
using velmara::ui::Point;
using velmara::ui::Size;
namespace mouse = velmara::input::mouse;

namespace {

// The first five values index both the level's stock and the addResources arrays, in this order.
// kWorkers is the sixth counter and has no stock entry.
constexpr uint32_t kRock = 0, kWood = 1, kFood = 2, kSandal = 3, kMana = 4, kWorkers = 5;
// The time bar frame is 314 pixels tall. The marker positions and the 0.75 share are computed from
// this height.
constexpr int32_t kTimeBarHeight = 314;
// The magnitude separator is a space, which gives "12 345". No key is given for a mana tooltip, so
// the mana area has no text.
const char* const kStrings =
    "numbers_magnitude_separator; \r\n"
    "btn_menu;Menu\r\n"
    "tooltip_resources_food;Food\r\n"
    "tooltip_resources_wood;Wood\r\n"
    "tooltip_resources_rocks;Rocks\r\n"
    "tooltip_resources_sandal;Sandals\r\n"
    "tooltip_resources_workers;Free workers\r\n"
    "tooltip_timebar;Time\r\n"
    "tooltip_sandals;Fast feet\r\n"
    "tooltip_scales;Scales\r\n"
    "tooltip_menubutton;Game menu\r\n";

// Also keeps the texts, the sweeps and the emitters drawn.
class Recorder : public velmara::test::RecordingRender2D {
public:
    struct Sector {
        const velmara::video::Sprite* sprite;
        int32_t x;
        int32_t y;
        float start;
        float end;
    };
    // The sprite's position is copied at draw time, so later moves do not change what was
    // recorded.
    void drawSpriteSector(const velmara::video::Sprite& sprite, float start, float end) override
    {
        sectors.push_back(Sector{&sprite, sprite.x, sprite.y, start, end});
    }
    void drawText(const velmara::video::TextLabel& label) override { texts.push_back(&label); }
    void drawEmitter(const velmara::particlesystem::Emitter&) override { ++emitters; }

    std::vector<Sector> sectors;
    std::vector<const velmara::video::TextLabel*> texts;
    int emitters = 0;
};

class Bar : public ::testing::Test {
protected:
    void SetUp() override
    {
        mouse::resetState();
        createScenarioEvents();
        // The balance is global. It is saved whole and restored in TearDown.
        saved = g_balance;
        // With 100 seconds of play, these shares put the gold mark at 50 seconds left and the
        // silver mark at 25.
        g_balance.time.gold = 0.5f;
        g_balance.time.silver = 0.25f;
        // Frame 4 is the 30 x 314 time bar, and frame 6 is the 40 x 40 coin. The default 48 x 48
        // frames give the 48-wide coin holders and timers.
        files.atlas("interface/ingame", 100, {48, 48}, {{4, {30, kTimeBarHeight}}, {5, {20, 4}}, {6, {40, 40}}});
        files.atlas("interface/common", 10, {32, 32}, {{2, {140, 50}}, {3, {140, 50}}, {4, {140, 50}}, {5, {140, 50}}});
        files.provider.addText("localized/strings.csv", kStrings);
        g_strings = new StringTable("not found");
        ASSERT_TRUE(loadLocalizationStrings());
        g_renderTargetWidth = 1366;
        g_renderTargetHeight = 768;
        level.playTime = 100.0f;
        level.timeLeft = 100.0f;
        level.state = kLevelRunning;
        // One idle worker gives the workers counter its first value, 1.
        addWorker();
        // g_level points at the fixture's own level, so TearDown only clears the pointer.
        g_level = &level;
        // The in-game menu that the bar's button opens is created before the bar.
        g_inGameMenu = new InGameMenu();
        bar = new MainBar();
    }
    void TearDown() override
    {
        bar->release();
        g_inGameMenu->release();
        g_inGameMenu = nullptr;
        g_level = nullptr;
        deleteStrings();
        g_renderTargetWidth = 0;
        g_renderTargetHeight = 0;
        g_balance = saved;
        deleteScenarioEvents();
        mouse::resetState();
    }

    void addWorker()
    {
        // The worker is idle on cell (8, 12). It counts as free until it is marked sick.
        auto* worker = new LevelWorker(velmara::test::cell(8, 12));
        worker->level = &level;
        worker->state = kWorkerIdle;
        level.workers.push_back(worker);
    }
    // The default cursor is NO_CURSOR, so nothing is hovered unless a point is passed.
    void step(float seconds = 0.04f, Point cursor = velmara::ui::NO_CURSOR) { bar->updateFromLevel(seconds, cursor); }
    std::string text(uint32_t counter) const { return bar->counterText(counter).c_str(); }
    uint32_t colour(uint32_t counter) const { return bar->counters[counter]->color(); }
    std::string tooltip(int32_t x, int32_t y) const { return bar->tooltipAt(Point{x, y}).c_str(); }
    // The tooltip size is fixed at 60 x 30. Halving it gives the 30 and 15 taken off the centres
    // in the anchor checks.
    Point anchor(int32_t x, int32_t y) const { return bar->tooltipAnchor(Point{x, y}, Size{60, 30}); }
    float opacity(uint32_t coin) const { return bar->coins[coin]->opacity; }
    // This sets the time left and runs one 0.04 s frame.
    void timeLeft(float seconds)
    {
        level.timeLeft = seconds;
        step();
    }

    velmara::test::InterfaceFiles files;
    velmara::test::SoundRecorder sounds;
    BalanceData saved;
    Level level;
    MainBar* bar = nullptr;
};

TEST_F(Bar, TheFirstUpdateWritesEveryCounterAndLaterOnlyChangesRewriteThem)
{
    level.stock[kRock] = 12345;
    level.stock[kWood] = 2;
    level.stock[kFood] = 3;
    level.stock[kSandal] = 4;
    level.stock[kMana] = 1000000;
    step();
    EXPECT_EQ(text(kRock), "12 345");
    EXPECT_EQ(text(kWood), "2");
    EXPECT_EQ(text(kFood), "3");
    EXPECT_EQ(text(kSandal), "4");
    EXPECT_EQ(text(kMana), "1 000 000");
    EXPECT_EQ(text(kWorkers), "1");
    // The first update lays out all six counters.
    EXPECT_EQ(bar->layouts, 6u);
    // A quiet frame lays out nothing.
    step();
    EXPECT_EQ(bar->layouts, 6u);

    // One stock value changes: the five stock texts are written again, the
    // workers' text is not.
    level.stock[kFood] = 13;
    step();
    EXPECT_EQ(text(kFood), "13");
    EXPECT_EQ(bar->layouts, 11u);
    // The free workers on their own.
    addWorker();
    step();
    EXPECT_EQ(text(kWorkers), "2");
    EXPECT_EQ(text(kFood), "13");
    EXPECT_EQ(bar->layouts, 12u);
    // A sick worker is no longer counted as free.
    level.workers.back()->sick = true;
    step();
    EXPECT_EQ(text(kWorkers), "1");
}

TEST_F(Bar, OnlyARisingValueBlinksAndTheBlinkFadesBackToWhiteInHalfASecond)
{
    level.stock[kRock] = 5;
    level.stock[kWood] = 5;
    step();
    for (uint32_t i = 0; i < MainBar::kCounterCount; ++i)
        EXPECT_EQ(colour(i), 0xFFFFFFFFu) << i;  // the first values do not blink

    // Wood rises while rock falls in the same frame.
    const uint32_t wood[5] = {0, 5, 0, 0, 0};
    // Wood is gained and rock is paid in the same frame. Only the rising value turns to the blink
    // colour.
    level.addResources(wood);
    const uint32_t rock[5] = {1, 0, 0, 0, 0};
    ASSERT_TRUE(level.pay(rock));
    step();
    EXPECT_FALSE(level.stockChanged);  // the bar has read it
    EXPECT_EQ(colour(kWood), 0xFFFFCC00u);
    EXPECT_EQ(colour(kRock), 0xFFFFFFFFu);
    EXPECT_EQ(text(kRock), "4");
    // The blink runs down from 1 over half a second, so 0.125 s leaves 0.75. The colour moves a
    // quarter of the way to white. Green goes from 0xCC = 204 to 204 + 0.25 * 51 = 216.75, which
    // is 0xD9. Blue goes from 0 to 63.75, which is 0x40.
    step(0.125f);  // a quarter of the blink gone
    EXPECT_FLOAT_EQ(bar->blinks[kWood], 0.75f);
    EXPECT_EQ(colour(kWood), 0xFFFFD940u);
    const uint32_t layouts = bar->layouts;
    // The remaining 0.375 s brings the blink to 0 and back to white. That needs one layout for the
    // colour.
    step(0.375f);
    EXPECT_EQ(bar->blinks[kWood], 0.0f);
    EXPECT_EQ(colour(kWood), 0xFFFFFFFFu);
    EXPECT_EQ(bar->layouts, layouts + 1);  // only the colour changed
    // A long step leaves the blink at 0, not below it.
    step(1.0f);
    EXPECT_EQ(bar->blinks[kWood], 0.0f);

    // A value written without a payment or a gain is shown but not blinked.
    level.stock[kSandal] = 9;
    step();
    EXPECT_EQ(text(kSandal), "9");
    EXPECT_EQ(colour(kSandal), 0xFFFFFFFFu);
}

TEST_F(Bar, TheMarkersStandWhereTheGoldAndSilverSharesEnd)
{
    EXPECT_EQ(bar->timeBar->position.x, 17);
    EXPECT_EQ(bar->timeBar->position.y, 95);
    EXPECT_EQ(bar->timeBar->direction, velmara::ui::Progess::FROM_BOTTOM);
    EXPECT_EQ(bar->markers[0]->parent(), bar->timeBar);
    // The markers are children of the time bar. Gold sits at 314 / 2 = 157 and silver at 235, each
    // raised by 11.
    EXPECT_EQ(bar->markers[0]->position.x, -9);
    EXPECT_EQ(bar->markers[0]->position.y, kTimeBarHeight / 2 - 11);
    EXPECT_EQ(bar->markers[1]->position.y, 235 - 11);  // 0.75 x 314 = 235.5
}

TEST_F(Bar, EachCoinFadesOverTheSecondAfterItsShareIsCrossedAndTheEmitterBurstsOnceAtIt)
{
    // With the full 100 seconds left, the bar is full, all coins are opaque and the emitter is
    // idle.
    step();
    EXPECT_EQ(bar->timeBar->value, 1.0f);
    for (uint32_t coin = 0; coin < MainBar::kCoinCount; ++coin)
        EXPECT_EQ(opacity(coin), 1.0f) << coin;
    EXPECT_EQ(bar->emitter.active, 0);

    // Gold: half the time.
    timeLeft(50.0f);
    EXPECT_NEAR(opacity(2), 1.0f, 1e-4f);
    EXPECT_EQ(bar->emitter.active, 0);
    timeLeft(49.5f);
    EXPECT_NEAR(opacity(2), 0.5f, 1e-3f);
    EXPECT_EQ(bar->emitter.active, 1);
    EXPECT_EQ(bar->emitter.age, 0.0f);
    const Point gold = bar->coins[2]->getAbsolutePosition();
    // The emitter starts at the gold coin's centre, 20 pixels into the 40-pixel coin.
    EXPECT_EQ(bar->emitter.position.x, float(gold.x + 20));
    EXPECT_EQ(bar->emitter.position.y, float(gold.y + 20));
    // Once: the fading coin does not restart it.
    bar->emitter.age = 0.3f;
    timeLeft(49.2f);
    EXPECT_EQ(bar->emitter.age, 0.3f);
    EXPECT_EQ(bar->emitter.active, 1);
    // At 1.1 s past the share, the coin is gone and the emitter is no longer active.
    timeLeft(48.9f);
    EXPECT_EQ(opacity(2), 0.0f);
    EXPECT_EQ(bar->emitter.active, 0);
    EXPECT_EQ(opacity(1), 1.0f);

    // Silver: a quarter; the coin holders are 48 wide, the coins 40.
    timeLeft(25.0f);
    EXPECT_NEAR(opacity(1), 1.0f, 1e-4f);
    EXPECT_EQ(bar->emitter.active, 0);
    timeLeft(24.5f);
    EXPECT_NEAR(opacity(1), 0.5f, 1e-3f);
    EXPECT_EQ(bar->emitter.active, 1);
    // The holder is at x = 46 and the coin is inset (48 - 40) / 2 = 4, so its centre is at 46 + 4
    // + 20.
    EXPECT_EQ(bar->emitter.position.x, float(46 + 4 + 20));
    EXPECT_EQ(bar->emitter.position.y, float(99 + 26 + 4 + 20));
    timeLeft(23.99f);
    EXPECT_EQ(opacity(1), 0.0f);
    EXPECT_EQ(opacity(0), 1.0f);
    // The bar's value is the time left divided by the play time: 23.99 / 100.
    EXPECT_NEAR(bar->timeBar->value, 0.2399f, 1e-6f);

    // The last coin stays while any time is left and goes in the second
    // after it has run out.
    timeLeft(0.0f);
    EXPECT_EQ(bar->timeBar->value, 0.0f);
    EXPECT_EQ(opacity(0), 1.0f);
    timeLeft(-0.5f);
    EXPECT_EQ(bar->timeBar->value, 0.0f);
    EXPECT_NEAR(opacity(0), 0.5f, 1e-3f);
    EXPECT_EQ(bar->emitter.position.y, float(99 - 26 + 4 + 20));
    timeLeft(-1.5f);
    EXPECT_EQ(opacity(0), 0.0f);
    EXPECT_EQ(bar->emitter.active, 0);
}

TEST_F(Bar, ALevelWithoutAPlayTimeHasAFullBarAndKeepsEveryCoin)
{
    // With a play time of 0 the bar is full and no share is crossed.
    level.playTime = 0.0f;
    level.timeLeft = 0.0f;
    step();
    EXPECT_EQ(bar->timeBar->value, 1.0f);
    for (uint32_t coin = 0; coin < MainBar::kCoinCount; ++coin)
        EXPECT_EQ(opacity(coin), 1.0f) << coin;
    EXPECT_EQ(bar->emitter.active, 0);
    // More time than the play time still fills the bar only once.
    level.playTime = 10.0f;
    // 15 seconds out of 10 still gives a value of 1.0, and the gold coin keeps its opacity.
    timeLeft(15.0f);
    EXPECT_EQ(bar->timeBar->value, 1.0f);
    EXPECT_EQ(opacity(2), 1.0f);
}

TEST_F(Bar, TheBonusTimersShowTheLevelsEffectsWithTheShareOfTheirTimeLeft)
{
    // Kind 1 is 2.5 s into a 10 s effect. Its value is 1 - 2.5 / 10 = 0.75.
    level.effects[0] = DropEffect{1, 2.5f, 10.0f};
    level.effects[2] = DropEffect{5, 0.0f, 0.0f};
    step();
    const MiracleDropTimerShower& sandals = *bar->showers[0];
    EXPECT_EQ(sandals.kind, 1);
    EXPECT_FLOAT_EQ(sandals.value, 0.75f);
    EXPECT_EQ(sandals.icon->sprite.frameIndex, 88u);
    EXPECT_EQ(sandals.sweep.frameIndex, 87u);
    // The empty slot keeps kind 0.
    EXPECT_EQ(bar->showers[1]->kind, 0);
    EXPECT_EQ(bar->showers[2]->kind, 5);
    EXPECT_EQ(bar->showers[2]->value, 0.0f);  // no duration: nothing left
    EXPECT_EQ(bar->showers[2]->icon->sprite.frameIndex, 96u);
    EXPECT_EQ(bar->showers[2]->sweep.frameIndex, 95u);

    // Only the slots holding an effect draw a sector. Each sector ends at the value times a full
    // turn.
    Recorder render;
    bar->draw();
    // The running timers: icon, then the sweep from 12 o'clock.
    ASSERT_EQ(render.sectors.size(), 2u);
    EXPECT_EQ(render.sectors[0].sprite, &sandals.sweep);
    EXPECT_EQ(render.sectors[0].x, 46);
    EXPECT_EQ(render.sectors[0].y, 99 + 130);
    EXPECT_EQ(render.sectors[0].start, 0.0f);
    EXPECT_FLOAT_EQ(render.sectors[0].end, 0.75f * 6.2831853f);
    EXPECT_EQ(render.countOf(&sandals.icon->sprite), 1u);
    EXPECT_EQ(render.countOf(&bar->showers[1]->icon->sprite), 0u);

    // The effect runs down; an ended one leaves its slot empty.
    level.effects[0].elapsed = 9.0f;
    level.effects[2] = DropEffect{};
    step();
    EXPECT_FLOAT_EQ(sandals.value, 0.1f);
    EXPECT_EQ(bar->showers[2]->kind, 0);
}

TEST_F(Bar, DrawingShowsTheWidgetsThenTheSixCountersAtTheirPlaces)
{
    step();
    Recorder render;
    bar->draw();
    ASSERT_EQ(render.texts.size(), 6u);
    // The texts are drawn in counter order, but their x positions are not sorted: food, wood and
    // rock stand left to right at 236, 361 and 481.
    const int32_t x[6] = {481, 361, 236, 611, 736, 856};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(render.texts[i], bar->counters[i]);
        EXPECT_EQ(render.texts[i]->x(), x[i]) << i;
        EXPECT_EQ(render.texts[i]->y(), 16);
        EXPECT_EQ(render.texts[i]->boxHeight(), 40);
        EXPECT_EQ(render.texts[i]->letterSpacing(), -3);
    }
    EXPECT_EQ(render.countOf(&bar->backgrounds[0]->sprite), 1u);
    EXPECT_EQ(render.emitters, 0);  // the test data has no coin emitter

    render.texts.clear();
    // After fade(false, 0.0f), the draw shows no counter text at all.
    bar->fade(false, 0.0f);
    bar->draw();
    EXPECT_TRUE(render.texts.empty());
}

TEST_F(Bar, TooltipKeysAtTheEdgesOfTheirAreas)
{
    step();
    // Food's area runs from x = 177 to 316 and y = 10 to 59. Wood starts at 317, and the workers'
    // area ends at 906.
    EXPECT_EQ(tooltip(177, 10), "Food");
    EXPECT_EQ(tooltip(316, 59), "Food");
    EXPECT_EQ(tooltip(317, 10), "Wood");
    EXPECT_EQ(tooltip(442, 30), "Rocks");
    EXPECT_EQ(tooltip(691, 30), "Sandals");
    EXPECT_EQ(tooltip(700, 30), "");  // the mana key is missing: no text
    EXPECT_EQ(tooltip(817, 30), "Free workers");
    EXPECT_EQ(tooltip(906, 30), "Free workers");
    EXPECT_EQ(tooltip(907, 30), "");
    EXPECT_EQ(tooltip(176, 30), "");
    EXPECT_EQ(tooltip(300, 9), "");
    EXPECT_EQ(tooltip(300, 60), "");
    // The time bar's area runs from x = 8 to 45 and y = 73 to 409. One pixel past any of these
    // edges gives no text.
    EXPECT_EQ(tooltip(8, 73), "Time");
    EXPECT_EQ(tooltip(45, 409), "Time");
    EXPECT_EQ(tooltip(46, 200), "");
    EXPECT_EQ(tooltip(7, 200), "");
    EXPECT_EQ(tooltip(20, 410), "");
    EXPECT_EQ(tooltip(20, 72), "");

    // containsPoint has the same edges as the tooltip areas.
    EXPECT_TRUE(bar->containsPoint(Point{177, 10}));
    EXPECT_TRUE(bar->containsPoint(Point{906, 59}));
    EXPECT_FALSE(bar->containsPoint(Point{907, 59}));
    EXPECT_FALSE(bar->containsPoint(Point{200, 60}));
    EXPECT_TRUE(bar->containsPoint(Point{8, 73}));
    EXPECT_FALSE(bar->containsPoint(Point{8, 72}));
    EXPECT_TRUE(bar->containsPoint(Point{45, 409}));
    EXPECT_FALSE(bar->containsPoint(Point{46, 409}));

    // A bonus timer only while its slot holds an effect.
    const Point shower{46 + 10, 99 + 130 + 10};
    EXPECT_FALSE(bar->containsPoint(shower));
    EXPECT_EQ(tooltip(shower.x, shower.y), "");
    level.effects[0] = DropEffect{3, 0.0f, 10.0f};
    step();
    EXPECT_TRUE(bar->containsPoint(shower));
    EXPECT_EQ(tooltip(shower.x, shower.y), "Scales");
    level.effects[0] = DropEffect{1, 0.0f, 10.0f};
    step();
    EXPECT_EQ(tooltip(shower.x, shower.y), "Fast feet");
}

TEST_F(Bar, TooltipAnchorsHangBelowACounterBesideTheTimeBarAndRightOfATimer)
{
    level.effects[1] = DropEffect{4, 0.0f, 10.0f};
    step();
    // A counter's anchor hangs at y = 73. It is centred on the counter by subtracting half the
    // tooltip's width, for example 247 - 30 for food.
    EXPECT_EQ(anchor(200, 30).x, 247 - 30);
    EXPECT_EQ(anchor(200, 30).y, 73);
    EXPECT_EQ(anchor(317, 30).x, 379 - 30);
    EXPECT_EQ(anchor(500, 30).x, 502 - 30);
    EXPECT_EQ(anchor(600, 30).x, 627 - 30);
    EXPECT_EQ(anchor(700, 30).x, 754 - 30);
    EXPECT_EQ(anchor(900, 30).x, 862 - 30);
    // Beside the time bar at x = 47, centred on its area. (73 + 409) / 2 = 241, minus half the
    // height gives 226.
    EXPECT_EQ(anchor(20, 300).x, 47);
    EXPECT_EQ(anchor(20, 300).y, 241 - 15);
    // The second timer stands at (46, 99 + 182), 48 x 48.
    EXPECT_EQ(anchor(50, 99 + 182 + 5).x, 46 + 48);
    EXPECT_EQ(anchor(50, 99 + 182 + 5).y, 99 + 182 + 24 - 15);
    // A point outside every area gives (0, 0).
    EXPECT_EQ(anchor(600, 600).x, 0);
    EXPECT_EQ(anchor(600, 600).y, 0);
}

TEST_F(Bar, TheMenuButtonShowsItsTooltipWhileHoveredAndOpensTheInGameMenuOnce)
{
    const Point onButton{30, 20};
    EXPECT_EQ(bar->menuButton->name, "btn_menu");
    EXPECT_EQ(bar->findMenuButton(), bar->menuButton);
    EXPECT_TRUE(bar->containsPoint(onButton));
    step();
    // Without a cursor the button is not hovered, so the point gives no text even though it is on
    // the bar.
    EXPECT_EQ(tooltip(onButton.x, onButton.y), "");  // not hovered
    step(0.04f, onButton);
    EXPECT_EQ(tooltip(onButton.x, onButton.y), "Game menu");
    EXPECT_EQ(anchor(onButton.x, onButton.y).x, 102);
    EXPECT_EQ(anchor(onButton.x, onButton.y).y, 73);
    EXPECT_FALSE(velmara::ui::Widget::isShownWithParents(g_inGameMenu));

    // A press and its release over the button: both are the button's.
    mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
    mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
    step(0.04f, onButton);
    EXPECT_EQ(mouse::g_buttonEvents.count, 0u);
    // The button starts the menu's fade at speed 4 and plays the push sound once at full volume.
    EXPECT_EQ(g_inGameMenu->fadeSpeed, 4.0f);
    EXPECT_TRUE(velmara::ui::Widget::isShownWithParents(g_inGameMenu));
    EXPECT_EQ(sounds.count("sound/button_push.ogg"), 1);
    EXPECT_FLOAT_EQ(sounds.last("sound/button_push.ogg")->volume, 1.0f);
    // A frame with no new events, still over the button, does not play the sound again.
    step(0.04f, onButton);
    EXPECT_EQ(sounds.count("sound/button_push.ogg"), 1);
}

} // namespace
