// The first level's interface played on the X display through the
// player's mouse and keys (DisplayPlay.h). Nothing here calls into a
// window: the test reads where things are, as a player sees them, and acts
// on the display.
#include "engine/sound/GroupVolumes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/app/Profiles.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "game/level/LevelObject.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/InGameMenu.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/RichText.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/Tooltip.h"
#include "tests/game/play/DisplayPlay.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace ruvo;
using velmara::ui::Point;

namespace {

class LevelInterface : public testsupport::DisplayPlay {
protected:
    LevelInterface() : DisplayPlay("ruvo_interface_test") {}

    static bool aWorkerRunsToItsJob()
    {
        for (const LevelWorker* worker : g_level->workers) {
            if (worker->state == kWorkerWalkingToJob)
                return true;
        }
        return false;
    }
    // What the main bar's counters show, left to right.
    static std::string counters()
    {
        std::string shown;
        for (uint32_t i = 0; i < MainBar::kCounterCount; ++i)
            shown += std::string(g_mainBar->counterText(i).c_str()) + " ";
        return shown;
    }
    // The amounts the tooltip's cost line shows, by resource: each its
    // resource's letter, a colour and the number. False when a letter has
    // no number after it.
    static bool shownCosts(uint32_t (&shown)[kResourceCount])
    {
        const char16_t* units = g_tooltip->text.costLabel.text();
        const std::u16string line = units != nullptr ? std::u16string(units) : std::u16string();
        for (unsigned r = 0; r < kResourceCount; ++r) {
            shown[r] = 0;
            size_t at = line.find(static_cast<char16_t>(kResourceLetters[r]));
            if (at == std::u16string::npos)
                continue;
            ++at;
            if (at < line.size() && line[at] == u'^')
                at += 4;  // the colour
            const size_t first = at;
            for (; at < line.size() && line[at] >= u'0' && line[at] <= u'9'; ++at)
                shown[r] = shown[r] * 10 + static_cast<uint32_t>(line[at] - u'0');
            if (at == first)
                return false;
        }
        return true;
    }
    static uint32_t stockTotal()
    {
        uint32_t total = 0;
        for (uint32_t value : g_level->stock)
            total += value;
        return total;
    }
};

TEST_F(LevelInterface, OrdersMenusSettingsAndReplayThroughThePlayersMouseAndKeys)
{
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(framesUntil([] { return g_gameState == 2; }));
    ASSERT_NE(testsupport::DisplayInput::windowOf(gameWindow()), 0u);
    // The world map is not part of this test: the first level is entered
    // as the map's button enters it.
    selectLevel(0);
    ASSERT_TRUE(framesUntil([] {
        return g_gameState == 9 && g_level != nullptr && g_screenFade->value <= FLT_EPSILON;
    }));
    ASSERT_EQ(g_mainWindow->active, 1);
    Level* level = g_level;
    // The characters speak first; the level waits for its first order.
    ASSERT_TRUE(g_dialogBubble->isOpen());
    ASSERT_TRUE(clickThroughDialog());
    EXPECT_EQ(level->state, kLevelWaitingForOrder);

    // The building site offers the hut: a click opens the ring, the
    // button's tooltip shows its cost, and choosing it pays exactly that
    // and sends a worker.
    LevelPlaceUnderConstruction* site = firstOf<LevelPlaceUnderConstruction>();
    ASSERT_NE(site, nullptr);
    Point cursor{};
    // The middle of the plot as the screen shows it: its dug ground.
    ASSERT_TRUE(aimAtDrawnColour(*site, kDugGround, &cursor));
    click(cursor);
    ASSERT_TRUE(g_actionMenu->isOpen());
    EXPECT_EQ(g_actionMenu->object, site);
    frames(15);  // the ring grows in
    const ActionMenu::ActionButton* button = nullptr;
    for (const ActionMenu::ActionButton& b : g_actionMenu->buttons) {
        if (b.action != 0) {
            button = &b;
            break;
        }
    }
    ASSERT_NE(button, nullptr);
    const uint32_t bit = button->action;
    pointAt(Point{button->icon.x, button->icon.y});
    EXPECT_EQ(g_actionMenu->hoveredAction, bit);
    EXPECT_TRUE(g_tooltip->isShown());
    shoot("level_interface_action_menu.png");
    const ActionDesc* desc = site->getActionDesc(bit);
    ASSERT_NE(desc, nullptr);
    uint32_t shown[kResourceCount];
    ASSERT_TRUE(g_tooltip->text.hasCosts);
    ASSERT_TRUE(shownCosts(shown));
    for (unsigned r = 0; r < kResourceCount; ++r)
        EXPECT_EQ(shown[r], desc->cost[r]) << "resource " << r;
    uint32_t before[Level::kStockCount];
    std::copy(std::begin(level->stock), std::end(level->stock), before);
    const std::string countersBefore = counters();
    click(Point{button->icon.x, button->icon.y});
    EXPECT_FALSE(g_actionMenu->isOpen());
    for (unsigned r = 0; r < kResourceCount; ++r)
        EXPECT_EQ(level->stock[r], before[r] - shown[r]) << "the tooltip's price, resource " << r;
    EXPECT_TRUE(framesUntil(aWorkerRunsToItsJob, 120));
    frames(2);
    EXPECT_NE(counters(), countersBefore) << "the bar follows the stock";

    // A palm takes its order at a click, with no menu: its own work.
    Tree* palm = nullptr;
    for (LevelObject* object : level->objects) {
        if (auto* tree = dynamic_cast<Tree*>(object); tree != nullptr && !tree->chopped && !tree->actionRunning &&
                                                     aimAtBase(*tree, &cursor)) {
            palm = tree;
            break;
        }
    }
    ASSERT_NE(palm, nullptr);
    click(cursor);
    EXPECT_FALSE(g_actionMenu->isOpen());
    EXPECT_TRUE(palm->actionRunning || level->isObjectEngaged(palm));

    // Escape opens the in-game menu; the level's time stands still until a
    // second Escape closes it.
    frames(30);
    ASSERT_EQ(level->state, kLevelRunning);
    press(XK_Escape);
    ASSERT_TRUE(velmara::ui::Widget::isShownWithParents(g_inGameMenu));
    const float timeLeft = level->timeLeft;
    frames(60);
    EXPECT_EQ(level->timeLeft, timeLeft);
    press(XK_Escape);
    frames(20);
    EXPECT_FALSE(velmara::ui::Widget::isShownWithParents(g_inGameMenu));
    frames(10);
    EXPECT_LT(level->timeLeft, timeLeft);

    // The settings: the music slider is heard at once, OK keeps it.
    press(XK_Escape);
    frames(10);
    clickWidget(g_inGameMenu->findChild("btn_settings"));
    frames(10);
    ASSERT_TRUE(velmara::ui::Widget::isShownWithParents(g_settingsMenu));
    velmara::ui::Slider* music = g_settingsMenu->music;
    ASSERT_NE(music, nullptr);
    const float volumeBefore = velmara::sound::g_groupVolumes[0].load();
    const Point track = music->getAbsolutePosition();
    const Point grip{track.x + music->size.width / 10, track.y + music->size.height / 2};
    pointAt(Point{track.x + music->size.width * 9 / 10, grip.y});
    hands.button(1, true);
    frames(2);
    pointAt(grip);
    hands.button(1, false);
    frames(2);
    const float volumeAfter = velmara::sound::g_groupVolumes[0].load();
    EXPECT_LT(volumeAfter, volumeBefore);
    EXPECT_LT(std::fabs(volumeAfter - 0.1f), 0.1f);
    clickWidget(g_settingsMenu->ok);
    frames(20);
    EXPECT_FALSE(velmara::ui::Widget::isShownWithParents(g_settingsMenu));

    // Replay asks in the message box; Yes loads the level again.
    clickWidget(g_inGameMenu->findChild("btn_replay"));
    frames(10);
    ASSERT_TRUE(velmara::ui::Widget::isShownWithParents(g_messageBox));
    clickWidget(g_messageBox->yes);
    // The new level may take the old one's address: the loading state in
    // between is what tells them apart.
    ASSERT_TRUE(framesUntil([] { return g_gameState == 8; }));
    ASSERT_TRUE(framesUntil([] {
        return g_gameState == 9 && g_level != nullptr && g_screenFade->value <= FLT_EPSILON;
    }));
    EXPECT_EQ(g_level->state, kLevelWaitingForOrder);
    EXPECT_TRUE(g_dialogBubble->isOpen()) << "the level starts with its dialog again";
    EXPECT_FALSE(velmara::ui::Widget::isShownWithParents(g_inGameMenu));
    EXPECT_FALSE(velmara::ui::Widget::isShownWithParents(g_messageBox));
    EXPECT_EQ(stockTotal(), 20u + 25u + 10u) << "the level's own stock again";

    // The new volume is in the ini once the game has closed.
    stopGame();
    std::string ini;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data.path())) {
        if (entry.path().filename() == "ruvogame.ini")
            ini = testsupport::readAll(entry.path().string());
    }
    char line[64];
    std::snprintf(line, sizeof(line), "mus_volume\t= %f\r\n", double(volumeAfter));
    EXPECT_NE(ini.find(line), std::string::npos) << ini;
}

} // namespace
