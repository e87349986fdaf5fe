// A new player's keys and display settings, played on the X display
// through the player's mouse and keys alone (DisplayPlay.h): a name typed
// fast enough that several letters and the Enter after them reach the game
// within one frame, full screen unticked in the settings and still so after
// a restart, and Alt+Enter pressed as a quick chord, both keys in one
// frame, switching the window mode each time; the window mode as the
// executable's run loop saves it, through quits and restarts, and as OK
// keeps it after Alt+Enter; a ten-letter name; the volumes through restarts;
// a tap on a slider.
#include "engine/app/IniFile.h"
#include "engine/core/Text.h"
#include "engine/sound/Sound.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/app/Profile.h"
#include "game/app/Profiles.h"
#include "game/app/ScreenState.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/NewUser.h"
#include "game/ui/SettingsMenu.h"
#include "tests/game/play/DisplayPlay.h"

#include <SDL.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

using namespace ruvo;
using velmara::ui::Widget;

namespace {

class SettingsKeys : public testsupport::DisplayPlay {
protected:
    SettingsKeys() : DisplayPlay("ruvo_settings_keys_test") {}

    // Key strokes 12 milliseconds apart with no frame between them.
    void typeQuickly(const char* text)
    {
        for (const char* c = text; *c != 0; ++c) {
            ASSERT_TRUE(hands.character(static_cast<unsigned char>(*c), true));
            std::this_thread::sleep_for(std::chrono::milliseconds(6));
            hands.character(static_cast<unsigned char>(*c), false);
            std::this_thread::sleep_for(std::chrono::milliseconds(6));
        }
    }
    // Alt and Enter as a quick finger plays them: all four key events
    // reach the game in its next frame.
    void altEnterChord()
    {
        hands.key(XK_Alt_L, true);
        hands.key(XK_Return, true);
        hands.key(XK_Return, false);
        hands.key(XK_Alt_L, false);
        frames(30);
    }
    // The window covers the whole display, without a frame.
    static bool fillsTheDisplay()
    {
        SDL_Rect display{};
        int width = 0, height = 0;
        SDL_GetDisplayBounds(0, &display);
        SDL_GetWindowSize(gameWindow(), &width, &height);
        return width == display.w && height == display.h &&
               (SDL_GetWindowFlags(gameWindow()) & SDL_WINDOW_BORDERLESS) != 0;
    }
    // A framed window of the design size where the display has room for
    // it, else shrunk inside it. With no window manager to draw its frame,
    // on a display of exactly the design size it covers the display as
    // full screen does: only its frame flag tells them apart.
    static bool isAWindow()
    {
        SDL_Rect display{};
        int width = 0, height = 0;
        SDL_GetDisplayBounds(0, &display);
        SDL_GetWindowSize(gameWindow(), &width, &height);
        if ((SDL_GetWindowFlags(gameWindow()) & SDL_WINDOW_BORDERLESS) != 0 || width > display.w ||
            height > display.h)
            return false;
        if (display.w >= g_designWidth && display.h >= g_designHeight)
            return width == g_designWidth && height == g_designHeight;
        return width < display.w || height < display.h;
    }
    // Alt+Enter as the players' key tool sends a chord: a key event every
    // 6 ms, whichever frames they fall in.
    void altEnterAsTyped()
    {
        for (const auto& [key, down] : {std::pair{XK_Alt_L, true}, std::pair{XK_Return, true},
                                        std::pair{XK_Return, false}, std::pair{XK_Alt_L, false}}) {
            hands.key(key, down);
            std::this_thread::sleep_for(std::chrono::milliseconds(6));
        }
        frames(30);
    }
    bool fileSaysWindowed(bool windowed) const
    {
        return iniFile().find(windowed ? "scr_windowed\t= true" : "scr_windowed\t= false") != std::string::npos;
    }
    // Past the logos, the settings opened from the main menu as a player
    // opens them.
    void openTheSettings()
    {
        ASSERT_TRUE(framesUntil([] { return g_gameState == 2 && g_mainMenu != nullptr; }, 30));
        clickWidget(g_mainMenu->rightPart->buttons[1]);
        ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_settingsMenu); }, 60));
    }
    // Quit from the main menu as a player quits, Exit and Yes, which ends
    // the run loop; then the game started again, past its logos.
    void quitAndStartAgain()
    {
        clickWidget(g_mainMenu->rightPart->buttons[4]);
        ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_messageBox); }, 60));
        clickWidget(g_messageBox->yes);
        ASSERT_TRUE(framesUntil([this] { return !looping(); }, 30));
        stopGame();
        ASSERT_TRUE(startGame());
        frame();
        skipTheLogos();
    }
    // The game started past its logos, the first player named as the
    // naming window proposes.
    void startAsTheFirstPlayer()
    {
        ASSERT_TRUE(startGame());
        frame();
        skipTheLogos();
        ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_mainMenu->newUser); }, 60));
        press(XK_Return);
        ASSERT_TRUE(framesUntil([] { return !Widget::isShownWithParents(g_mainMenu->newUser); }, 60));
    }
    // The settings file as the game last wrote it.
    std::string iniFile() const
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data.path())) {
            if (entry.path().filename() == "ruvogame.ini")
                return testsupport::readAll(entry.path().string());
        }
        return std::string();
    }
};

TEST_F(SettingsKeys, QuickKeysAreAllTakenAndTheWindowModeHoldsThroughARestart)
{
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_mainMenu->newUser); }, 60));
    NewUser* naming = g_mainMenu->newUser;
    for (uint32_t i = 0; i <= NewUser::kMaxNameLength; ++i)
        press(XK_BackSpace);
    ASSERT_EQ(naming->nameLength, 0u);

    // Nine letters and the Enter, 12 ms apart: the name holds them all.
    typeQuickly("KayaMara7");
    hands.key(XK_Return, true);
    hands.key(XK_Return, false);
    frames(3);
    ASSERT_TRUE(framesUntil([naming] { return !Widget::isShownWithParents(naming); }, 60));
    char name[64];
    velmara::wideToUtf8(name, sizeof(name), g_profiles[0].name);
    EXPECT_STREQ(name, "KayaMara7");

    // The game starts in full screen; unticked in the settings, it turns
    // into a window.
    ASSERT_TRUE(fillsTheDisplay());
    clickWidget(g_mainMenu->rightPart->buttons[1]);
    ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_settingsMenu); }, 30));
    EXPECT_EQ(g_settingsMenu->fullScreen->checked, 1);
    clickWidget(g_settingsMenu->fullScreen);
    EXPECT_EQ(g_settingsMenu->fullScreen->checked, 0);
    clickWidget(g_settingsMenu->ok);
    frames(30);
    EXPECT_TRUE(isAWindow());
    EXPECT_TRUE(velmara::app::inifile::getBool("scr_windowed"));

    // A restart keeps the window, and the box unticked.
    stopGame();
    EXPECT_NE(iniFile().find("scr_windowed\t= true"), std::string::npos) << iniFile();
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    frames(10);
    EXPECT_TRUE(isAWindow());
    clickWidget(g_mainMenu->rightPart->buttons[1]);
    ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_settingsMenu); }, 30));
    EXPECT_EQ(g_settingsMenu->fullScreen->checked, 0) << "full screen came back ticked";
    clickWidget(g_settingsMenu->cancel);
    ASSERT_TRUE(framesUntil([] { return !Widget::isShownWithParents(g_settingsMenu); }, 30));

    // Alt+Enter to full screen and back, each a quick chord.
    altEnterChord();
    EXPECT_TRUE(fillsTheDisplay()) << "Alt+Enter did nothing";
    EXPECT_FALSE(velmara::app::inifile::getBool("scr_windowed"));
    altEnterChord();
    EXPECT_TRUE(isAWindow());
    EXPECT_TRUE(velmara::app::inifile::getBool("scr_windowed"));
}

// The game run as the executable runs it, which writes the settings file
// in the frame a setting changes. On a display of the design size with no
// window manager, where the players met it, neither unticking Full screen
// nor the Alt+Enter that switches back shows anything: each switch is kept
// all the same, as the player left it, through a quit by Exit and a restart.
TEST_F(SettingsKeys, TheRunLoopKeepsTheWindowModeAsThePlayerLeftItThroughRestarts)
{
    runAsTheExecutable();
    startAsTheFirstPlayer();

    openTheSettings();
    clickWidget(g_settingsMenu->fullScreen);
    clickWidget(g_settingsMenu->ok);
    frames(10);
    EXPECT_TRUE(isAWindow());
    EXPECT_TRUE(fileSaysWindowed(true)) << iniFile();

    // Alt+Enter goes back to full screen, and the file says so at once.
    altEnterAsTyped();
    EXPECT_TRUE(fillsTheDisplay());
    EXPECT_TRUE(fileSaysWindowed(false)) << iniFile();
    quitAndStartAgain();
    EXPECT_TRUE(fillsTheDisplay());
    openTheSettings();
    EXPECT_EQ(g_settingsMenu->fullScreen->checked, 1);
    clickWidget(g_settingsMenu->cancel);
    ASSERT_TRUE(framesUntil([] { return !Widget::isShownWithParents(g_settingsMenu); }, 30));

    // Again, back to the window.
    altEnterAsTyped();
    EXPECT_TRUE(isAWindow());
    EXPECT_TRUE(fileSaysWindowed(true)) << iniFile();
    quitAndStartAgain();
    EXPECT_TRUE(isAWindow());
    EXPECT_TRUE(fileSaysWindowed(true)) << iniFile();
    openTheSettings();
    EXPECT_EQ(g_settingsMenu->fullScreen->checked, 0) << "full screen came back ticked";

    // Alt+Enter with the settings open: the box shows the new mode at once,
    // and OK keeps it.
    altEnterAsTyped();
    EXPECT_EQ(g_settingsMenu->fullScreen->checked, 1) << "the box still shows the window";
    shoot("settings_after_alt_enter.png");
    clickWidget(g_settingsMenu->ok);
    frames(10);
    EXPECT_TRUE(fillsTheDisplay()) << "OK switched the mode back";
    EXPECT_TRUE(fileSaysWindowed(false)) << iniFile();
}

// A ten-letter name shows whole in the naming field, its first letter too,
// when a new player types it and when the player renames the profile.
TEST_F(SettingsKeys, ATenLetterNameShowsWholeWhenTypedAndWhenRenamed)
{
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    NewUser* naming = g_mainMenu->newUser;
    for (const std::string typed : {"Wanderlust", "Abcdefghij"}) {
        ASSERT_TRUE(framesUntil([naming] { return shownAndOpaque(naming); }, 60));
        for (uint32_t i = 0; i <= NewUser::kMaxNameLength; ++i)
            press(XK_BackSpace);
        type(typed.c_str());
        // The shot a moment later, as the player looks at the field once
        // the name is typed (typed at two frames a key, the new player's
        // field shows it only a frame after the last key).
        frames(30);
        shoot(typed == "Wanderlust" ? "name_field_wanderlust.png" : "rename_field_abcdefghij.png");
        EXPECT_EQ(shownText(naming->nameText->label), typed);
        press(XK_Return);
        // On to the rename window through the player list.
        clickWidget(g_mainMenu->centerDown->greetingButton);
        ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_mainMenu->usersList); }, 60));
        clickWidget(g_mainMenu->usersList->renameButton);
    }
}

// The music's default and a sound volume written into the file by hand,
// between two of the slider's steps, come back the same each time the
// player clicks both knobs where they stand, presses OK, quits and starts
// again.
TEST_F(SettingsKeys, TheVolumesComeBackTheSameThroughSavesAndRestarts)
{
    const std::string folder = data.path() + "/PemdalEntertainment/BriskoInteractive/ruvo/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "ruvogame.ini", std::ios::binary) << "snd_volume\t= 0.777700\r\n";
    runAsTheExecutable();
    startAsTheFirstPlayer();
    for (int round = 0; round < 4; ++round) {
        openTheSettings();
        for (const velmara::ui::Slider* slider : {g_settingsMenu->music, g_settingsMenu->sounds}) {
            const Area knob = drawnBounds(slider->thumb, false);
            click(velmara::ui::Point{(knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2});
        }
        clickWidget(g_settingsMenu->ok);
        frames(10);
        quitAndStartAgain();
        EXPECT_NE(iniFile().find("mus_volume\t= 0.450000"), std::string::npos) << round << iniFile();
        EXPECT_NE(iniFile().find("snd_volume\t= 0.777700"), std::string::npos) << round << iniFile();
    }
}

// A tap on a slider, down and up within one frame, is a whole click: the
// music stays as the pointer moves on, and the next click presses OK.
TEST_F(SettingsKeys, ATapOnASliderLeavesNothingHeld)
{
    startAsTheFirstPlayer();
    openTheSettings();
    const velmara::ui::Point track = middleOf(g_settingsMenu->music);
    tap(velmara::ui::Point{track.x - g_settingsMenu->music->size.width / 4, track.y});
    frame();
    const float music = velmara::sound::getGroupVolume(0);
    pointAt(middleOf(g_settingsMenu->ok));
    shoot("settings_after_tap.png");
    EXPECT_FLOAT_EQ(velmara::sound::getGroupVolume(0), music) << "the slider still follows the pointer";
    clickWidget(g_settingsMenu->ok);
    EXPECT_TRUE(framesUntil([] { return !Widget::isShownWithParents(g_settingsMenu); }, 30)) << "OK was not pressed";
}

} // namespace
