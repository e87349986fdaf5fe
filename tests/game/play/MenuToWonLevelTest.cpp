// The whole road of a new player, played on the X display through the
// player's mouse and keys alone (DisplayPlay.h): past the logos to the main
// menu, a first profile named by typing, the world map, the first level
// through its loading screen, orders until its tasks are met, the
// level-complete picture and the statistics window, and back on the map
// with the second level open; then the profile file, and a second start of
// the game that shows the same progress. The screens on the way are kept
// beside the build as pictures. Then the other ways out of a won level's
// results, each of which keeps the win as Continue does.
#include "engine/core/Text.h"
#include "engine/filesystem/PackageFile.h"
#include "engine/filesystem/PackageProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/Profile.h"
#include "game/app/Profiles.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "game/app/SplashShower.h"
#include "game/app/StringTable.h"
#include "game/level/LevelObject.h"
#include "game/level/LevelTask.h"
#include "game/objects/LevelDrop.h"
#include "game/ui/InGameMenu.h"
#include "game/ui/LevelCompleteImage.h"
#include "game/ui/LevelStatisticsWindow.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/Tooltip.h"
#include "game/ui/WorldMap.h"
#include "tests/game/play/DisplayPlay.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

using namespace ruvo;
using velmara::ui::Point;
using velmara::ui::Widget;

namespace {

// The player looks over the map for the next thing to order every this
// many frames, as LevelPlayTest's player does.

std::string utf8Of(const char16_t* text)
{
    char utf8[256];
    velmara::wideToUtf8(utf8, sizeof(utf8), text);
    return utf8;
}

std::string nameOf(const Profile& profile)
{
    return utf8Of(profile.name);
}

class MenuToWonLevel : public testsupport::DisplayPlay {
protected:
    MenuToWonLevel() : DisplayPlay("ruvo_road_test") {}

    // Past the logos sooner than they would run out.
    void skipTheLogosQuickly()
    {
        ASSERT_EQ(g_gameState, 1);
        const int frames = skipTheLogos();
        // Both logos in full, each with its second of fading in and out.
        const float shown = (1.0f + 2.0f + 1.0f) + (1.0f + 1.5f + 1.0f);
        EXPECT_LT(frames, int(shown / kFrame) / 2) << "Escape skips the logos";
    }

    // The player of the level until it is won or the frames run out.
    bool playUntilWon(int frameLimit, int* clicks)
    {
        const int last = framesStepped + frameLimit;
        while (framesStepped < last) {
            if (g_level == nullptr || g_level->state >= kLevelCompletionImage)
                return g_level != nullptr;
            if (playerStep(kOrderPause))
                ++*clicks;
        }
        return g_level != nullptr && g_level->state >= kLevelCompletionImage;
    }

    // The first profile's save file under the test's data folder.
    std::string profileFile() const
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data.path())) {
            if (entry.path().filename() == "profile_1.sav")
                return entry.path().string();
        }
        return std::string();
    }
};

TEST_F(MenuToWonLevel, ANewPlayerWinsTheFirstLevelAndFindsTheSecondOpenAfterARestart)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begun = Clock::now();
    auto since = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };

    // The logos, skipped with Escape.
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogosQuickly();
    ASSERT_NE(g_mainMenu, nullptr);

    // The first start asks for the first player's name: the system's user
    // name stands in the field, the player types another over it.
    ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_mainMenu->newUser); }, 60));
    NewUser* naming = g_mainMenu->newUser;
    for (uint32_t i = 0; i <= NewUser::kMaxNameLength; ++i)
        press(XK_BackSpace);
    EXPECT_EQ(naming->nameLength, 0u);
    EXPECT_FALSE(naming->okButton->enabled) << "an empty name is refused";
    type("Kaya7");
    EXPECT_EQ(naming->nameLength, 5u);
    press(XK_Return);
    ASSERT_TRUE(framesUntil([naming] { return !Widget::isShownWithParents(naming); }, 60));
    ASSERT_EQ(g_profiles.size(), 1u);
    EXPECT_EQ(nameOf(g_profiles[0]), "Kaya7");
    frames(20);
    // The greeting names the player.
    ASSERT_TRUE(Widget::isShownWithParents(g_mainMenu->centerDown->greetingButton));
    EXPECT_GE(g_mainMenu->centerDown->greetingText.find("Kaya7"), 0);
    shoot("road_main_menu.png");
    const double menuSeconds = since(begun);

    // Play: the first road of the map is drawn (a click hurries it), and
    // the first level's button opens with the flag hopping onto it.
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    // A new player sees the intro first.
    ASSERT_GT(clickThroughComics(), 0);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 200))
        << "screen " << g_gameState << ", next " << g_nextGameState;
    ASSERT_NE(g_worldMap, nullptr);
    EXPECT_TRUE(g_worldMap->ways.running()) << "a new player sees the first road drawn";
    click(Point{g_renderTargetWidth / 2, g_renderTargetHeight / 2});
    ASSERT_TRUE(framesUntil([] { return !g_worldMap->ways.running() && !g_worldMap->flag.isHopping(); }, 400));
    ASSERT_EQ(g_worldMap->buttons[0].state, 2) << "lvl01 open";
    EXPECT_EQ(g_worldMap->buttons[1].state, 1) << "lvl02 reached, not open";
    EXPECT_EQ(g_worldMap->flag.current, 0);
    EXPECT_EQ(g_profiles[0].levelResults[0], 1);
    // The button's tooltip names the level.
    pointAt(onTarget(g_worldMap->buttons[0]));
    frames(10);
    EXPECT_TRUE(g_tooltip->isShown());
    shoot("road_world_map.png");

    // The button under the flag starts its level: the loading screen fills
    // its bar while the level loads stage by stage.
    click(onTarget(g_worldMap->buttons[0]));
    ASSERT_TRUE(framesUntil([] { return g_gameState == 8; }, 60));
    ASSERT_NE(g_loadingScreen, nullptr);
    ASSERT_TRUE(framesUntil([] { return g_gameState != 8 || (screenClear() && g_loadingScreen->progress() > 0.0f); },
                            60));
    ASSERT_EQ(g_gameState, 8) << "the loading screen shows before the level";
    EXPECT_LT(g_loadingScreen->progress(), 1.0f);
    EXPECT_NE(std::string(g_loadingScreen->text().c_str()).find("The First Field"), std::string::npos)
        << g_loadingScreen->text().c_str();
    shoot("road_loading.png");

    // The level, played until its tasks are met.
    ASSERT_TRUE(framesUntil([] { return g_gameState == 9 && g_level != nullptr && screenClear(); }, 200));
    ASSERT_EQ(g_level->state, kLevelWaitingForOrder);
    // The characters speak first: the dialog read to its end.
    ASSERT_TRUE(g_dialogBubble->isOpen());
    shoot("road_dialog.png");
    ASSERT_TRUE(clickThroughDialog());
    ASSERT_EQ(g_level->state, kLevelWaitingForOrder);
    const Clock::time_point playBegun = Clock::now();
    int clicks = 0;
    const bool won = playUntilWon(int(300.0f / kFrame), &clicks);
    const double playSeconds = since(playBegun);
    if (!won) {
        shoot("road_not_won.png");
        std::string tasks;
        for (const LevelTask& task : g_level->tasks)
            tasks += std::to_string(task.progress) + "/" + std::to_string(task.count) + " ";
        ADD_FAILURE() << "not won with " << clicks << " clicks; time left " << g_level->timeLeft << "; tasks "
                      << tasks << "; trees " << g_level->countTrees() << ", blockers "
                      << g_level->countRoadBlockers() << ", drops " << g_level->drops.size() << ", wood "
                      << g_level->stock[1];
        return;
    }
    for (const LevelTask& task : g_level->tasks)
        EXPECT_GE(task.progress, task.count);
    EXPECT_EQ(g_level->countTrees(), 0u);
    EXPECT_EQ(g_level->countRoadBlockers(), 0u);
    // One click on each palm and blocker: every order was taken at once.
    EXPECT_EQ(clicks, 9 + 3);
    const float gameSeconds = g_level->playTime - g_level->timeLeft;
    const uint32_t coins = g_level->statistics[0];
    EXPECT_GE(coins, 2u);

    // The level-complete picture, in full once it has grown in; a click
    // hurries it into its fade-out.
    ASSERT_TRUE(framesUntil([] { return g_levelCompleteImage->timer <= 0.7f; }, int(10.0f / kFrame)));
    ASSERT_EQ(g_level->state, kLevelCompletionImage);
    shoot("road_level_complete.png");
    click(Point{g_renderTargetWidth / 2, g_renderTargetHeight / 2});
    EXPECT_LE(g_levelCompleteImage->timer, 0.1f);

    // The statistics, and their continue.
    ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_levelStatisticsWindow); }, 120));
    EXPECT_EQ(g_level->state, kLevelStatisticsShown);
    const LevelTallies tallies = LevelStatisticsWindow::computeTallies(g_level);
    EXPECT_EQ(utf8Of(g_levelStatisticsWindow->totalText->label.text()), formatNumber(tallies.total).c_str());
    frames(5);
    shoot("road_statistics.png");
    clickWidget(g_levelStatisticsWindow->continueButton);
    ASSERT_GT(clickThroughComics(), 0) << "the comics after the first level";

    // Back on the map (past the statue of a best result): lvl01
    // completed, lvl02 open, the flag on its way.
    ASSERT_TRUE(onToTheMap()) << "screen " << g_gameState << ", next " << g_nextGameState;
    ASSERT_NE(g_worldMap, nullptr);
    frames(40);
    EXPECT_EQ(g_worldMap->buttons[0].state, coins == 5 ? 4 : 3);
    EXPECT_EQ(g_worldMap->buttons[1].state, 2) << "lvl02 open";
    EXPECT_EQ(g_worldMap->flag.current, 1);
    EXPECT_EQ(g_profiles[0].levelResults[0], int32_t(coins));
    EXPECT_EQ(g_profiles[0].levelResults[1], 1);
    shoot("road_world_map_after.png");
    stopGame();

    // The profile file holds the progress.
    const std::string path = profileFile();
    ASSERT_FALSE(path.empty());
    const std::string bytes = testsupport::readAll(path);
    ASSERT_EQ(bytes.size(), Profile::kRecordSize);
    Profile saved{};
    saved.readRecord(reinterpret_cast<const uint8_t*>(bytes.data()));
    EXPECT_EQ(nameOf(saved), "Kaya7");
    EXPECT_EQ(saved.levelResults[0], int32_t(coins));
    EXPECT_EQ(saved.levelResults[1], 1);
    EXPECT_EQ(saved.levelResults[2], 0);
    EXPECT_EQ(saved.lastLevel, 0);

    // A second start: no naming this time, the greeting names the player,
    // and the map opens with lvl02 open under the flag.
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogosQuickly();
    frames(20);
    ASSERT_EQ(g_profiles.size(), 1u);
    EXPECT_EQ(nameOf(g_profiles[0]), "Kaya7");
    EXPECT_FALSE(Widget::isShownWithParents(g_mainMenu->newUser));
    EXPECT_TRUE(Widget::isShownWithParents(g_mainMenu->centerDown->greetingButton));
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 200))
        << "screen " << g_gameState << ", next " << g_nextGameState;
    frames(40);
    EXPECT_FALSE(g_worldMap->ways.running());
    EXPECT_EQ(g_worldMap->buttons[0].state, coins == 5 ? 4 : 3);
    EXPECT_EQ(g_worldMap->buttons[1].state, 2);
    EXPECT_EQ(g_worldMap->buttons[2].state, 1);
    EXPECT_EQ(g_worldMap->flag.current, 1);
    shoot("road_world_map_restarted.png");
    stopGame();

    std::printf("[ timings ] main menu after %.1f s; lvl01 won in %.1f s (%.0f s of game time, %d clicks); "
                "whole road %.1f s, %d frames of %.3f s\n",
                menuSeconds, playSeconds, double(gameSeconds), clicks, since(begun), framesStepped, double(kFrame));
}

// The ways a player leaves the results of a won level other than Continue.
enum class WayOut { Map, MainMenu, Exit, AltF4, Terminate, Replay, MenuReplay, DamagedEntry };

class LeavingTheResults : public MenuToWonLevel, public ::testing::WithParamInterface<WayOut> {
protected:
    // Escape, a button of the in-game menu and Yes in its question.
    void leaveBy(const char* button)
    {
        press(XK_Escape);
        leaveFromTheMenu(button);
    }
};

// Mara wins lvl01 and leaves its results: whichever way she goes, the win
// is written to her save file once, as Continue writes it, and her map
// shows it when she plays again.
TEST_P(LeavingTheResults, TheWinIsSavedOnceAndTheMapShowsIt)
{
    // The packages in a folder of the play's own, where one may be damaged.
    static std::string installed;
    installed = data.path() + "/install/";
    std::filesystem::create_directories(installed);
    for (const char* package : {"data.dpak", "localization.dpak"})
        std::filesystem::copy_file(std::string(RUVO_BUILD_DIR "/") + package, installed + package);
    GameApp::s_moduleFolderQuery = [] { return velmara::String(installed.c_str()); };
    writeReturningPlayer(0);
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    ASSERT_GT(clickThroughComics(), 0) << "a player who has played no level sees the intro";
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 300));
    click(Point{g_renderTargetWidth / 2, g_renderTargetHeight / 2});
    ASSERT_TRUE(framesUntil([] { return !g_worldMap->ways.running() && !g_worldMap->flag.isHopping(); }, 400));
    click(onTarget(g_worldMap->buttons[0]));
    ASSERT_TRUE(framesUntil([] { return g_gameState == 9 && g_level != nullptr && screenClear(); }, 400));
    ASSERT_TRUE(clickThroughDialog());
    int clicks = 0;
    ASSERT_TRUE(playUntilWon(int(300.0f / kFrame), &clicks)) << clicks << " clicks";
    click(Point{g_renderTargetWidth / 2, g_renderTargetHeight / 2});
    ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_levelStatisticsWindow); }, 120));
    // The profile as one record of the level's statistics leaves it; the
    // score may still grow by what reaches the stock after the win.
    Profile once = g_profiles[0];
    LevelResult result{};
    std::copy(std::begin(g_level->statistics), std::end(g_level->statistics), result.r);
    once.addLevelResult(0, result);

    auto expectSaved = [&] {
        const std::string bytes = testsupport::readAll(profileFile());
        ASSERT_EQ(bytes.size(), Profile::kRecordSize);
        Profile saved{};
        saved.readRecord(reinterpret_cast<const uint8_t*>(bytes.data()));
        EXPECT_EQ(saved.levelResults[0], once.levelResults[0]);
        for (unsigned i = 1; i < Profile::kCounterCount; ++i)
            EXPECT_EQ(saved.counters[i], once.counters[i]) << "counter " << i;
        EXPECT_GE(saved.counters[0], once.counters[0]);
        EXPECT_LT(saved.counters[0], 2 * once.counters[0]) << "the score counted twice";
    };

    const WayOut way = GetParam();
    if (way == WayOut::DamagedEntry) {
        // An entry the game has not read yet, damaged on the disk since the
        // start (its second half overwritten), is read behind the results: the
        // game ends at that read, here in a copy of itself, so that the play
        // reads the save it left.
        velmara::filesystem::PackageProvider package{velmara::String((installed + "data.dpak").c_str())};
        velmara::filesystem::PackageFile* entry = nullptr;
        for (velmara::filesystem::File* each = package.first(); each != nullptr && entry == nullptr;
             each = package.next(each)) {
            velmara::filesystem::File* inGame = velmara::filesystem::findFile(each->path());
            if (dynamic_cast<velmara::filesystem::CompressedPackageFile*>(each) != nullptr && inGame != nullptr &&
                !inGame->isOpen())
                entry = dynamic_cast<velmara::filesystem::PackageFile*>(each);
        }
        ASSERT_NE(entry, nullptr);
        const std::string junk(entry->packedSize() - entry->packedSize() / 2, '\x55');
        std::fstream(installed + "data.dpak", std::ios::in | std::ios::out | std::ios::binary)
            .seekp(std::streamoff(entry->dataOffset() + entry->packedSize() / 2))
            .write(junk.data(), std::streamsize(junk.size()));
        const pid_t game = fork();
        if (game == 0) {
            velmara::filesystem::findFile(entry->path())->open();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(game, &status, 0), game);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        expectSaved();
        return;
    }
    if (way == WayOut::Map) {
        leaveBy("btn_map");
        ASSERT_TRUE(onToTheMap());
    } else if (way == WayOut::MainMenu || way == WayOut::Exit) {
        leaveBy("btn_exit_to_menu");
        ASSERT_TRUE(framesUntil([] { return g_gameState == 2 && screenClear(); }, 200));
    } else if (way == WayOut::Replay || way == WayOut::MenuReplay) {
        if (way == WayOut::Replay)
            clickWidget(g_levelStatisticsWindow->replayButton);
        else
            leaveBy("btn_replay");
        ASSERT_TRUE(framesUntil([] { return g_gameState == 9 && g_level->state == kLevelWaitingForOrder && screenClear(); }, 400));
    }
    // The rest end the game, as the executable's run loop sees it.
    runAsTheExecutable();
    if (way == WayOut::Exit) {
        clickWidget(g_mainMenu->rightPart->buttons[4]);
        ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_messageBox); }, 60));
        clickWidget(g_messageBox->yes);
    } else if (way == WayOut::AltF4) {
        for (auto [key, down] : {std::pair{XK_Alt_L, true}, {XK_F4, true}, {XK_F4, false}, {XK_Alt_L, false}})
            hands.key(key, down);
    } else if (way == WayOut::Terminate) {
        ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    }
    if (way == WayOut::Exit || way == WayOut::AltF4 || way == WayOut::Terminate) {
        ASSERT_TRUE(framesUntil([this] { return !looping(); }, 60)) << "the game runs on";
    }
    stopGame();
    expectSaved();

    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 300));
    frames(40);
    EXPECT_GE(g_worldMap->buttons[0].state, 3) << "lvl01 completed";
    EXPECT_EQ(g_worldMap->buttons[1].state, 2) << "lvl02 open";
}

std::string wayName(const ::testing::TestParamInfo<WayOut>& info)
{
    static const char* const names[] = {"Map",     "MainMenu", "Exit",      "AltF4",
                                        "Terminate", "Replay", "MenuReplay", "DamagedEntry"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheResults,
                         ::testing::Values(WayOut::Map, WayOut::MainMenu, WayOut::Exit, WayOut::AltF4,
                                           WayOut::Terminate, WayOut::Replay, WayOut::MenuReplay,
                                           WayOut::DamagedEntry),
                         wayName);

} // namespace
