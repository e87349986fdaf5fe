// What a player hears in a level, played on the X display through the
// player's mouse alone (DisplayPlay.h) with SDL's disk audio driver
// writing the mix to a file: the level's own piece and nothing of the
// menu's; a win whose fireworks, with music and sounds at full volume,
// never drive the mix to full scale; and a replay from the statistics
// after which the fireworks are heard no more.
#include "game/app/Profile.h"
#include "game/level/FireworksShow.h"
#include "game/ui/LevelCompleteImage.h"
#include "game/ui/LevelStatisticsWindow.h"
#include "game/ui/MainMenu.h"
#include "game/ui/WorldMap.h"
#include "tests/game/play/DisplayPlay.h"
#include "tests/game/play/MixListening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace ruvo;
using velmara::ui::Point;

namespace {

constexpr uintmax_t kFrameBytes = 4;
constexpr uintmax_t kSecond = 44100 * kFrameBytes;

class LevelSounds : public testsupport::DisplayPlay {
protected:
    LevelSounds() : DisplayPlay("ruvo_level_sounds_test") {}

    void SetUp() override
    {
        DisplayPlay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        recordTheMix();
    }

    // The mix's 16-bit stereo frames between two byte offsets.
    std::vector<int16_t> mixBetween(uintmax_t from, uintmax_t to) const
    {
        from -= from % kFrameBytes;
        std::ifstream in(m_mix, std::ios::binary);
        in.seekg(std::streamoff(from));
        std::vector<int16_t> samples(size_t(to - from) / sizeof(int16_t));
        in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(int16_t)));
        return samples;
    }
    // Frames go on until the mix holds that many bytes.
    bool mixUntil(uintmax_t bytes) { return framesUntil([&] { return mixed() >= bytes; }, 2000); }
};

TEST_F(LevelSounds, ALevelPlaysItsOwnPieceAndAWinsFireworksNeitherClipNorOutliveTheLevel)
{
    // Lea has won the first level and plays it again, music and sounds at
    // full volume.
    Profile lea{};
    lea.reset();
    lea.setName("Lea");
    lea.raiseLevelResult(0, 3);
    lea.raiseLevelResult(1, 1);
    lea.setLastLevel(0);
    writePlayer(lea, "game_cursor\t= true\r\nmus_volume\t= 1.000000\r\nsnd_volume\t= 1.000000\r\n");
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear() && !g_worldMap->flag.isHopping(); }, 300));
    // The second level's greeting on the map is read first.
    ASSERT_TRUE(clickThroughDialog());
    // The first level's button sends the flag there; a second click on it
    // starts the level.
    click(onlyOn(g_worldMap->buttons[0]));
    ASSERT_TRUE(framesUntil([] { return g_worldMap->flag.current == 0 && !g_worldMap->flag.isHopping(); }, 120));
    click(onlyOn(g_worldMap->buttons[0]));
    ASSERT_TRUE(framesUntil([] { return g_gameState == 9 && g_level != nullptr && screenClear(); }, 400));

    // Three seconds of the level: its own piece from the start, and not a
    // note of the menu's loop.
    const std::vector<float> ownPiece = testsupport::heardPiece(g_level->musicFile.c_str());
    const std::vector<float> menuPiece = testsupport::heardPiece("music/menu_loop.ogg");
    ASSERT_FALSE(ownPiece.empty()) << g_level->musicFile.c_str();
    ASSERT_FALSE(menuPiece.empty());
    const uintmax_t inLevel = mixed() + kSecond / 2;
    ASSERT_TRUE(mixUntil(inLevel + 3 * kSecond));
    const std::vector<int16_t> levelMix = mixBetween(inLevel, inLevel + 3 * kSecond);
    const std::vector<float> heardInLevel = testsupport::heard(levelMix.data(), levelMix.size() / 2);
    EXPECT_GT(testsupport::likeness(heardInLevel, ownPiece, false), 0.8) << g_level->musicFile.c_str();
    EXPECT_LT(testsupport::likeness(heardInLevel, menuPiece, true), 0.3) << "the menu's loop under the level";

    // The level won as a player wins it.
    ASSERT_TRUE(clickThroughDialog());
    ASSERT_TRUE(playUntil([] { return g_level->state >= kLevelCompletionImage; }, int(240.0f / kFrame)));
    ASSERT_TRUE(g_fireworksShow->on);

    // Fifteen seconds of fireworks over the level's music and its sea and
    // birds, behind the level-complete picture and then the statistics:
    // the mix never reaches full scale.
    const uintmax_t showFrom = mixed();
    ASSERT_TRUE(mixUntil(showFrom + 15 * kSecond));
    const std::vector<int16_t> showMix = mixBetween(showFrom, showFrom + 15 * kSecond);
    const auto atFullScale = std::count_if(showMix.begin(), showMix.end(),
                                           [](int16_t s) { return s >= 32767 || s <= -32767; });
    const int16_t loudest = *std::max_element(showMix.begin(), showMix.end());
    EXPECT_EQ(atFullScale, 0) << "the loudest sample is " << loudest;
    EXPECT_GT(loudest, 3000) << "the fireworks are heard";
    ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_levelStatisticsWindow); }, int(15.0f / kFrame)));

    // Replay: the level goes, and with it the show. Once the loading
    // screen has faded in, nothing of the fireworks sounds on (a burst
    // rings for two seconds). The game waits there, as a slow load would,
    // while the mix goes on at full volume.
    clickWidget(g_levelStatisticsWindow->replayButton);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 8 && screenClear(); }, 120));
    const uintmax_t loading = mixed();
    while (mixed() < loading + kSecond)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<int16_t> loadingMix = mixBetween(loading, loading + kSecond);
    int loudestAfter = 0;
    for (int16_t s : loadingMix)
        loudestAfter = std::max(loudestAfter, std::abs(int(s)));
    EXPECT_LT(loudestAfter, 64) << "fireworks after the level was left";
    EXPECT_FALSE(g_fireworksShow->on);
}

} // namespace
