// The world map over the data set: the level buttons from the profile's 64
// values, the road to a new region, the next level opened after a win, the
// flag, the opened level's dialog, starting a level, the camera held inside
// the map and the tooltips, with the mouse through the engine's queues.
#include "tests/game/ui/MenuScreenFixture.h"

#include "game/ui/DialogBubble.h"
#include "game/ui/Tooltip.h"
#include "game/ui/WorldMap.h"
#include "game/ui/WorldMapParts.h"
#include "engine/core/CsvTable.h"
#include "engine/core/Text.h"
#include "engine/ui/Button.h"

#include <cmath>
#include <string>

using namespace ruvo;

namespace {

// What a label of the tooltip shows, in UTF-8.
std::string shown(const velmara::video::TextLabel& label)
{
    if (label.text() == nullptr)
        return std::string();
    char buffer[512];
    velmara::wideToUtf8(buffer, sizeof(buffer), label.text());
    return std::string(buffer);
}

bool shows(const velmara::video::TextLabel& label, const char* part)
{
    return shown(label).find(part) != std::string::npos;
}

constexpr float kFrame = 0.04f;

class WorldMapScreen : public menutest::MenuScreen {
protected:
    void SetUp() override
    {
        MenuScreen::SetUp();
        g_tooltip = new Tooltip();
        player = &addNamed("Tala");
        map = new WorldMap();
        g_worldMap = map;
    }
    void TearDown() override
    {
        g_worldMap = nullptr;
        delete map;
        delete g_tooltip;
        g_tooltip = nullptr;
        MenuScreen::TearDown();
    }
    void step(velmara::ui::Point cursor = velmara::ui::NO_CURSOR, float seconds = kFrame)
    {
        map->update(seconds, cursor);
        nextFrame();
    }
    void run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kFrame)
            step();
    }
    // The screen point of a level's button.
    velmara::ui::Point screenPointOf(int32_t level)
    {
        const velmara::ui::Point offset = map->cameraOffset();
        const velmara::ui::Point at = WorldMap::levelPoint(level);
        return velmara::ui::Point{at.x + offset.x, at.y + offset.y};
    }
    // Press and release in one place, a frame each.
    void clickAt(velmara::ui::Point at)
    {
        leftPress();
        step(at);
        leftRelease();
        step(at);
    }
    void setValues(std::initializer_list<int32_t> values)
    {
        unsigned k = 0;
        for (int32_t value : values)
            player->levelResults[k++] = value;
    }

    Profile* player = nullptr;
    WorldMap* map = nullptr;
};

TEST_F(WorldMapScreen, ButtonsFollowTheLevelValuesThroughTheReachTable)
{
    // Every button may open: the game has a level for each.
    g_levelList.count = WorldMap::kLevels;
    map->refreshButtons();
    for (const WorldMapLevelButton& button : map->buttons)
        EXPECT_EQ(button.state, 0);

    setValues({3, 2, 5, 4});
    map->refreshButtons();
    EXPECT_EQ(map->buttons[0].state, 3);
    EXPECT_EQ(map->buttons[2].state, 4);
    EXPECT_EQ(map->buttons[3].state, 3);
    for (int k = 4; k < 8; ++k)
        EXPECT_EQ(map->buttons[k].state, 0) << k;  // until the road reveals them

    setValues({3, 2, 5, 4, 1});
    map->refreshButtons();
    EXPECT_EQ(map->buttons[4].state, 2);
    for (int k = 5; k < 8; ++k)
        EXPECT_EQ(map->buttons[k].state, 1) << k;  // reached, locked
    EXPECT_EQ(map->buttons[8].state, 0);
    // Open buttons show their overlay and highlight, reached ones neither.
    EXPECT_EQ(map->buttons[4].overlay.alpha, 255);
    EXPECT_EQ(map->buttons[5].overlay.alpha, 0);
    // A value the game never writes counts as none of the known ones.
    player->levelResults[5] = 9;
    player->levelResults[6] = -3;
    map->refreshButtons();
    EXPECT_EQ(map->buttons[5].state, 1);
    EXPECT_EQ(map->buttons[6].state, 1);
    // Villages show for the first level of each group of four.
    map->refreshVillages();
    EXPECT_TRUE(map->villages[0]->visible);
    EXPECT_TRUE(map->villages[1]->visible);
    EXPECT_FALSE(map->villages[2]->visible);
}

TEST_F(WorldMapScreen, ANewPlayerSeesTheFirstRoadDrawnThenLevelOneOpensAndTheFlagHopsThere)
{
    map->enter();
    EXPECT_EQ(map->ways.index, 0);
    EXPECT_EQ(map->flag.current, -1);
    EXPECT_EQ(map->flag.target, -1);
    EXPECT_FALSE(map->villages[0]->visible);
    EXPECT_EQ(map->objects[0]->alpha, 255);
    for (const WorldMapLevelButton& button : map->buttons)
        EXPECT_EQ(button.state, 0);
    // A click while the road is drawn only hurries it, and starts nothing.
    clickAt(screenPointOf(0));
    EXPECT_TRUE(map->ways.skip);
    EXPECT_EQ(g_nextGameState, 2);
    EXPECT_EQ(player->levelResults[0], 0);

    run(3.0f);  // 0.2 x 13 + 1 s with the hurry
    EXPECT_TRUE(map->villages[0]->visible);
    EXPECT_EQ(player->levelResults[0], 1);
    EXPECT_TRUE(player->changed);
    EXPECT_EQ(map->buttons[0].state, 2);
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(map->buttons[k].state, 1) << k;
    // The newly opened level is hopped to, not jumped to.
    EXPECT_EQ(map->flag.target, 0);
    run(3.0f);
    EXPECT_EQ(map->ways.index, -1);
    EXPECT_EQ(map->flag.current, 0);
}

TEST_F(WorldMapScreen, AfterAWinTheNextLevelOpensAndTheFlagHopsFromTheWonOne)
{
    setValues({3});
    player->lastLevel = 0;
    map->enter();
    EXPECT_EQ(map->ways.index, -1);  // level 1 lies in the reached region
    EXPECT_EQ(player->levelResults[1], 1);
    EXPECT_EQ(map->buttons[0].state, 3);
    EXPECT_EQ(map->buttons[1].state, 2);
    EXPECT_EQ(map->flag.current, 0);
    EXPECT_EQ(map->flag.target, 1);
    run(1.2f);
    EXPECT_EQ(map->flag.current, 1);

    // Entering again with level 1 opened and not won: the flag stands on
    // the level played last, nothing else opens.
    player->lastLevel = 1;
    map->enter();
    EXPECT_EQ(map->flag.current, 1);
    EXPECT_EQ(player->levelResults[2], 0);
    EXPECT_EQ(map->buttons[2].state, 1);
}

TEST_F(WorldMapScreen, TheOpenedLevelsDialogSpeaksOnBothSidesAndHoldsTheMapsMouseAndKeys)
{
    // The data set has no map dialog yet: two lines of the test's own.
    velmara::CsvTable rows;
    rows.setSeparator(';');
    const char csv[] = "map02_dlg01_01_leader;Onward\r\nmap02_dlg01_02_luche_zara;To the next village\r\n";
    ASSERT_TRUE(rows.parse(csv, sizeof(csv) - 1));
    ASSERT_TRUE(g_strings->fill(rows));
    DialogBubble bubble;
    DialogBubble* saved = g_dialogBubble;
    g_dialogBubble = &bubble;

    setValues({3});
    player->lastLevel = 0;
    map->enter();
    ASSERT_TRUE(bubble.isOpen());
    EXPECT_STREQ(bubble.dialogKey(), "map02_dlg01");
    EXPECT_TRUE(bubble.twoSided);
    EXPECT_FALSE(bubble.onRight());
    run(1.2f);
    ASSERT_EQ(map->flag.current, 1);

    // While it speaks the map takes no click, double click, drag nor key.
    map->cameraVelocity = velmara::Vector2{0.0f, 0.0f};
    const velmara::Vector2 camera = map->camera;
    clickAt(screenPointOf(1));
    leftDoubleClick();
    step(screenPointOf(1));
    EXPECT_EQ(g_nextGameState, 2);
    EXPECT_EQ(g_selectedLevel, nullptr);
    leftPress();
    step(screenPointOf(1));
    velmara::input::mouse::g_delta = platform::POINT{-40, 0};
    step(screenPointOf(1));
    leftRelease();
    step(screenPointOf(1));
    pressKey(0x25);  // left arrow
    step();
    EXPECT_EQ(map->camera.x, camera.x);
    EXPECT_EQ(map->cameraVelocity.x, 0.0f);

    // The second speaker answers from the right; then the map is the
    // player's again.
    leftPress();
    bubble.update(kFrame);
    nextFrame();
    ASSERT_EQ(bubble.line, 2);
    EXPECT_TRUE(bubble.onRight());
    leftPress();
    bubble.update(kFrame);
    nextFrame();
    EXPECT_FALSE(bubble.isOpen());
    leftRelease();
    step();
    pressKey(0x25);
    step();
    EXPECT_LT(map->cameraVelocity.x, 0.0f);
    map->cameraVelocity = velmara::Vector2{0.0f, 0.0f};
    clickAt(screenPointOf(1));
    EXPECT_EQ(g_nextGameState, 8);
    g_dialogBubble = saved;
}

TEST_F(WorldMapScreen, OfTwoOverlappingOpenButtonsTheOneWhoseMiddleIsNearestTakesThePointer)
{
    // The last levels of the second island stand close together.
    g_levelList.count = 8;
    setValues({3, 3, 3, 3, 3, 3, 3, 1});
    player->lastLevel = 6;
    map->enter();
    run(1.2f);
    ASSERT_TRUE(map->buttons[6].isOpen() && map->buttons[7].isOpen());
    for (int32_t level : {6, 7}) {
        const velmara::ui::Point middle = WorldMap::levelPoint(level);
        EXPECT_EQ(map->openButtonAt(middle), level);
        EXPECT_EQ(map->openButtonAt(velmara::ui::Point{middle.x + 2, middle.y + 2}), level);
    }
}

TEST_F(WorldMapScreen, AfterTheLastLevelOfTheGameIsWonNoLevelPastItOpens)
{
    // The game has three levels: lvl03 won and played last.
    setValues({3, 4, 3});
    player->lastLevel = 2;
    map->enter();
    run(1.2f);
    EXPECT_EQ(player->levelResults[3], 0);
    EXPECT_EQ(map->buttons[3].state, 1) << "reached on its road, not open";
    EXPECT_EQ(map->flag.current, 2);
    EXPECT_EQ(map->flag.target, 2);
    EXPECT_LT(map->openButtonAt(WorldMap::levelPoint(3)), 0);
    // A level a saved profile holds open, past the game's last, stays shut.
    player->levelResults[3] = 1;
    map->refreshButtons();
    EXPECT_EQ(map->buttons[3].state, 1);
    clickAt(screenPointOf(3));
    EXPECT_EQ(map->flag.target, 2);
    EXPECT_EQ(g_nextGameState, 2);
}

TEST_F(WorldMapScreen, AQuickClickWhosePressAndReleaseShareAFrameActsAtOnce)
{
    setValues({3, 1});
    player->lastLevel = 1;
    map->enter();
    ASSERT_EQ(map->flag.current, 1);
    // Both halves of the click come in one frame's queue.
    leftPress();
    leftRelease();
    step(screenPointOf(0));
    EXPECT_EQ(map->flag.target, 0);
    run(1.2f);
    ASSERT_EQ(map->flag.current, 0);
    leftPress();
    leftRelease();
    step(screenPointOf(0));
    EXPECT_EQ(g_nextGameState, 8);
    EXPECT_EQ(player->lastLevel, 0);
    // A press held down is a drag's start, and its frame starts nothing.
    g_nextGameState = 3;
    leftPress();
    step(screenPointOf(0));
    EXPECT_EQ(g_nextGameState, 3);
    leftRelease();
    step(screenPointOf(0));
    EXPECT_EQ(g_nextGameState, 8);
}

TEST_F(WorldMapScreen, AClickSendsTheFlagAndASecondClickStartsTheLevelThroughTheLoadingState)
{
    setValues({3, 1});
    player->lastLevel = 0;
    map->enter();
    run(1.2f);
    ASSERT_EQ(map->flag.current, 1);
    // A locked level takes no click.
    clickAt(screenPointOf(2));
    EXPECT_EQ(map->flag.target, 1);
    // Another open one draws the flag there; the level is not started.
    clickAt(screenPointOf(0));
    EXPECT_EQ(map->flag.target, 0);
    EXPECT_EQ(g_nextGameState, 2);
    run(1.2f);
    ASSERT_EQ(map->flag.current, 0);
    clickAt(screenPointOf(0));
    EXPECT_EQ(g_nextGameState, 8);
    ASSERT_NE(g_selectedLevel, nullptr);
    EXPECT_EQ(*g_selectedLevel, velmara::String("levels/lvl01.xml"));
    EXPECT_EQ(player->lastLevel, 0);

    g_nextGameState = 3;
    g_selectedLevel = nullptr;
    leftDoubleClick();
    step(screenPointOf(1));
    EXPECT_EQ(g_nextGameState, 8);
    ASSERT_NE(g_selectedLevel, nullptr);
    EXPECT_EQ(*g_selectedLevel, velmara::String("levels/lvl02.xml"));
    EXPECT_EQ(player->lastLevel, 1);
}

TEST_F(WorldMapScreen, StartWithNothingSelectedStartsTheFirstLevelAndWaitsWhileTheFlagHops)
{
    map->enter();
    WorldMapUIRightBottomPart& part = *map->rightBottom;
    map->ways.index = -1;
    map->flag.placeAt(-1);
    step();
    const velmara::ui::Point at = centreOf(part.button);
    leftPress();
    step(at);
    leftRelease();
    step(at);
    EXPECT_EQ(g_nextGameState, 8);
    EXPECT_EQ(*g_selectedLevel, velmara::String("levels/lvl01.xml"));

    g_nextGameState = 3;
    map->flag.placeAt(0);
    map->flag.setTarget(1);
    leftPress();
    step(at);
    leftRelease();
    step(at);
    EXPECT_EQ(g_nextGameState, 3);
}

TEST_F(WorldMapScreen, TheCameraNeverShowsBeyondTheMapEdge)
{
    map->camera = velmara::Vector2{0.0f, 0.0f};
    velmara::ui::Point offset = map->cameraOffset();
    EXPECT_EQ(offset.x, 0);
    EXPECT_EQ(offset.y, 0);
    EXPECT_FLOAT_EQ(map->camera.x, 683.0f / 2048.0f);
    EXPECT_FLOAT_EQ(map->camera.y, 384.0f / 2048.0f);
    map->camera = velmara::Vector2{5.0f, 1.0f};
    offset = map->cameraOffset();
    EXPECT_EQ(offset.x, 1366 - 2048);
    EXPECT_EQ(offset.y, 768 - 2048);
    // A fling to the far side ends at the edge as well.
    map->cameraVelocity = velmara::Vector2{-3.0f, -3.0f};
    run(2.0f);
    offset = map->cameraOffset();
    EXPECT_EQ(offset.x, 0);
    EXPECT_EQ(offset.y, 0);
    // A release without movement does not fling.
    map->cameraVelocity = velmara::Vector2{0.0f, 0.0f};
    clickAt(velmara::ui::Point{700, 400});
    EXPECT_EQ(map->cameraVelocity.x, 0.0f);
    EXPECT_EQ(map->cameraVelocity.y, 0.0f);
}

TEST_F(WorldMapScreen, TooltipsNameTheLevelUnderTheCursorAndTheStatus)
{
    setValues({5, 1});
    player->lastLevel = 0;
    map->enter();
    run(1.2f);
    step(screenPointOf(0));
    EXPECT_TRUE(shows(g_tooltip->title, "1"));
    // The rating's coins are letters of the amounts font, under the title.
    EXPECT_TRUE(shows(g_tooltip->text.yieldLabel, "mmm")) << shown(g_tooltip->text.yieldLabel);
    EXPECT_TRUE(shows(g_tooltip->body, localize("lvl_tooltip_replay").c_str()));
    step(screenPointOf(1));
    EXPECT_TRUE(shows(g_tooltip->body, localize("lvl_tooltip_firstplay").c_str()));
    step(velmara::ui::Point{300, 30});
    EXPECT_TRUE(shows(g_tooltip->body, statusName(0).c_str())) << shown(g_tooltip->body);
    EXPECT_TRUE(shows(g_tooltip->body, "35"));
    step(velmara::ui::Point{700, 740});
    EXPECT_FALSE(g_tooltip->isShown());
}

TEST_F(WorldMapScreen, TheMapFollowsADragAndFlingsOnArrowKeysAndScreenEdgesMoveIt)
{
    setValues({3, 1});
    player->lastLevel = 1;
    map->enter();
    run(1.2f);
    map->camera = velmara::Vector2{0.5f, 0.5f};
    const velmara::ui::Point middle{700, 400};
    leftPress();
    step(middle);
    // Held: the map follows the pointer, 40 pixels a frame to the left.
    for (int i = 0; i < 3; ++i) {
        velmara::input::mouse::g_delta = platform::POINT{-40, 0};
        map->update(kFrame, middle);
        nextFrame();
    }
    EXPECT_NEAR(map->camera.x, 0.5f + 120.0f / 2048.0f, 1e-4f);
    EXPECT_FLOAT_EQ(map->camera.y, 0.5f);
    leftRelease();
    step(middle);
    // Let go while moving: the map flings on, slowing down.
    EXPECT_NEAR(map->cameraVelocity.x, (40.0f / 2048.0f) / kFrame, 1e-3f);
    const float released = map->camera.x;
    run(1.0f);
    EXPECT_GT(map->camera.x, released);
    EXPECT_LT(std::fabs(map->cameraVelocity.x), 0.05f);
    EXPECT_EQ(map->flag.current, 1);  // the drag chose no level

    map->cameraVelocity = velmara::Vector2{0.0f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        pressKey(0x25);  // left arrow
        step();
    }
    EXPECT_LT(map->cameraVelocity.x, 0.0f);
    map->cameraVelocity = velmara::Vector2{0.0f, 0.0f};
    step(velmara::ui::Point{1360, 400});  // the right edge
    EXPECT_GT(map->cameraVelocity.x, 0.0f);
    map->cameraVelocity = velmara::Vector2{0.0f, 0.0f};
    step(velmara::ui::Point{700, 2});  // the top edge
    EXPECT_LT(map->cameraVelocity.y, 0.0f);
}

TEST(WorldMapWaysTable, FramesOfTheTwentySevenWaysFollowEachOther)
{
    EXPECT_EQ(WorldMapWays::frameCount(0), 13u);
    EXPECT_EQ(WorldMapWays::firstFrame(1), 13u);
    EXPECT_EQ(WorldMapWays::firstFrame(26), 360u);
    EXPECT_EQ(WorldMapWays::firstFrame(26) + WorldMapWays::frameCount(26), 367u);
    EXPECT_EQ(WorldMapWays::frameCount(-1), 0u);
    EXPECT_EQ(WorldMapWays::frameCount(27), 0u);
}

} // namespace
