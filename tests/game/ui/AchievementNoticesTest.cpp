// The achievement notices: five earned at once come through the game's own
// check one every half second, the fifth in the first slot that frees; the
// titles and medals of the first and last achievement; the slide down from
// above the screen, the stack at rest and the slide back up; the sound.
#include "engine/video/Video.h"
#include "game/app/GameServices.h"
#include "game/app/Profiles.h"
#include "game/level/Level.h"
#include "game/ui/AchievementNotices.h"
#include "tests/game/ui/InterfaceFiles.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace ruvo;

namespace {

constexpr int32_t kBoardWidth = 368;
constexpr int32_t kBoardHeight = 106;
constexpr int32_t kTargetWidth = 1280;
constexpr int32_t kCentredX = kTargetWidth / 2 - kBoardWidth / 2;
constexpr const char* kSound = "sound/achieve.ogg";

std::u16string textOf(const velmara::video::TextLabel& label)
{
    return label.text() != nullptr ? std::u16string(label.text()) : std::u16string();
}

std::string frames(uint32_t count, int width, int height, uint32_t special = UINT32_MAX, int specialWidth = 0,
                   int specialHeight = 0)
{
    std::string body;
    for (uint32_t i = 0; i < count; ++i) {
        const bool own = i == special;
        body += velmara::test::taiImage(std::to_string(i), 0, 0, own ? specialWidth : width,
                                        own ? specialHeight : height);
    }
    return velmara::test::tai(body);
}

class Notices : public velmara::test::InterfaceFilesTest {
protected:
    void SetUp() override
    {
        velmara::test::InterfaceFilesTest::SetUp();
        provider.addText("interface/common.tai", frames(41, 86, 86, 24, kBoardWidth, kBoardHeight));
        provider.add("interface/common2.tga", velmara::test::tgaImage(64, 64));
        provider.addText("interface/common2.tai", frames(53, 86, 86));
        useStrings("new_achievement;New\r\nachievement01_title;A1\r\nachievement02_title;A2\r\n"
                   "achievement03_title;A3\r\nachievement04_title;A4\r\nachievement05_title;A5\r\n"
                   "achievement52_title;Last\r\n");
        savedBackBuffer[0] = velmara::video::g_backBufferSize[0];
        savedBackBuffer[1] = velmara::video::g_backBufferSize[1];
        velmara::video::g_backBufferSize[0] = kTargetWidth;
        velmara::video::g_backBufferSize[1] = 720;
        notices = new AchievementNotices();
    }
    void TearDown() override
    {
        delete notices;
        g_achievementNotices = nullptr;
        g_profiles.clear();
        velmara::video::g_backBufferSize[0] = savedBackBuffer[0];
        velmara::video::g_backBufferSize[1] = savedBackBuffer[1];
        velmara::test::InterfaceFilesTest::TearDown();
    }

    // Where the notice's board was drawn last, or (INT32_MIN, INT32_MIN).
    velmara::video::Point boardAt(uint32_t notice)
    {
        log.clearLog();
        notices->draw();
        for (const auto& entry : log.drawn) {
            if (entry.sprite == &notices->notices[notice].background)
                return {entry.x, entry.y};
        }
        return {INT32_MIN, INT32_MIN};
    }

    velmara::test::SoundRecorder sounds;
    velmara::test::DrawLog log;
    AchievementNotices* notices = nullptr;
    int32_t savedBackBuffer[2] = {};
};

TEST_F(Notices, FiveEarnedAtOnceShowOneEachHalfSecondTheFifthOnceASlotFrees)
{
    g_achievementNotices = notices;
    g_profiles.emplace_back();
    g_profiles.back().reset();
    g_currentProfileIndex = 0;
    g_profiles[0].counters[0] = 350000;  // the first five score thresholds
    // The level frame: the notices advance, then the check runs.
    constexpr float kFrame = 1.0f / 16.0f;
    std::vector<int> startFrames;
    for (int frame = 0; frame < 120; ++frame) {
        notices->update(kFrame);
        const int before = sounds.count(kSound);
        checkAchievements();
        if (sounds.count(kSound) != before)
            startFrames.push_back(frame);
        if (frame == 52) {
            EXPECT_FALSE(g_profiles[0].achievements[4]);
        }
    }
    // The first ends 3.3 s after it started, in frame 53.
    EXPECT_EQ(startFrames, (std::vector<int>{0, 8, 16, 24, 53}));
    EXPECT_EQ(textOf(notices->notices[0].title), u"A5");
    EXPECT_EQ(textOf(notices->notices[3].title), u"A4");
    for (unsigned element = 0; element < 5; ++element)
        EXPECT_TRUE(g_profiles[0].achievements[element]) << element;
    EXPECT_FALSE(g_profiles[0].achievements[5]);
    EXPECT_TRUE(notices->allIdle());
    EXPECT_LT(notices->gapTimer, 0.0f);
    // The gap alone holds the pool busy.
    notices->gapTimer = 0.01f;
    EXPECT_FALSE(notices->allIdle());
}

TEST_F(Notices, TheProfilesFirstAndLastElementsShowAchievementsOneAndFiftyTwo)
{
    notices->show(0);
    notices->show(51);
    EXPECT_EQ(textOf(notices->notices[0].header), u"New");
    EXPECT_EQ(textOf(notices->notices[0].title), u"A1");
    EXPECT_EQ(textOf(notices->notices[1].title), u"Last");
    log.clearLog();
    notices->draw();
    auto medalOf = [&](uint32_t notice) {
        for (const auto& entry : log.drawn) {
            if (entry.sprite == &notices->notices[notice].icon)
                return entry.frame;
        }
        return UINT32_MAX;
    };
    EXPECT_EQ(medalOf(0), 1u);
    EXPECT_EQ(medalOf(1), 52u);
    // A key missing from the texts shows the table's fallback.
    notices->show(6);
    EXPECT_EQ(textOf(notices->notices[2].title), u"not found");
    EXPECT_EQ(sounds.count(kSound), 3);
    // With all four showing another is dropped without a sound.
    notices->show(7);
    notices->show(9);
    EXPECT_EQ(sounds.count(kSound), 4);
    EXPECT_EQ(textOf(notices->notices[3].title), u"not found");
    EXPECT_EQ(sounds.last(kSound)->volume.load(), 1.0f);
}

TEST_F(Notices, SlideDownFromAboveTheScreenRestStackedBySlotAndSlideBackUp)
{
    notices->show(0);
    notices->show(1);
    notices->show(2);
    // At 3.3 s each sits its own height above the screen, centred.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(boardAt(i).x, kCentredX);
        EXPECT_EQ(boardAt(i).y, -kBoardHeight);
    }
    // Halfway down: the sine of 45 degrees of the fall to the resting place.
    notices->update(0.2f);
    const float half = std::sin(std::numbers::pi_v<float> / 4.0f);
    EXPECT_NEAR(boardAt(0).y, (75 + kBoardHeight) * half - kBoardHeight, 1.0);
    EXPECT_NEAR(boardAt(2).y, (75 + 3 * kBoardHeight) * half - kBoardHeight, 1.0);
    notices->update(1.0f);
    EXPECT_EQ(boardAt(0).y, 75);
    EXPECT_EQ(boardAt(1).y, 75 + kBoardHeight);
    EXPECT_EQ(boardAt(2).y, 75 + 2 * kBoardHeight);
    // Medal and texts on the board; the last of the pool drawn first.
    const velmara::video::Point board = boardAt(2);
    const auto& order = log.order;
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front().item, &notices->notices[2].background);
    EXPECT_EQ(log.drawn[1].x, board.x + 10);
    EXPECT_EQ(log.drawn[1].y, board.y + 10);
    EXPECT_EQ(notices->notices[2].header.x(), board.x + 100);
    EXPECT_EQ(notices->notices[2].title.y(), board.y + 53);
    // A slot freed and taken again keeps its place in the stack.
    notices->update(1.9f);  // 0.2 s left for the first three
    EXPECT_NEAR(boardAt(0).y, (75 + kBoardHeight) * half - kBoardHeight, 1.0);
    notices->update(0.25f);
    EXPECT_EQ(boardAt(0).y, INT32_MIN);
    EXPECT_EQ(boardAt(1).y, INT32_MIN);
    notices->show(3);
    notices->show(4);
    notices->update(1.0f);
    EXPECT_EQ(boardAt(1).y, 75 + kBoardHeight);
    EXPECT_EQ(boardAt(3).y, INT32_MIN);
}

} // namespace
