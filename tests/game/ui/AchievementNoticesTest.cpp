// The achievement notices: five earned at once come through the game's own
// check one every half second, the fifth once a slot frees; the first and
// last achievement's title and medal; the slides and the stack; the sound.
#include "engine/video/Video.h"
#include "game/app/GameServices.h"
#include "game/app/Profiles.h"
#include "game/ui/AchievementNotices.h"
#include "tests/game/ui/InterfaceFiles.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace ruvo;

namespace {

constexpr int32_t kHeight = 106;
constexpr const char* kSound = "sound/achieve.ogg";

class Notices : public velmara::test::InterfaceFilesTest {
protected:
    void SetUp() override
    {
        velmara::test::InterfaceFilesTest::SetUp();
        provider.addText("interface/common.tai", velmara::test::taiFrames(41, {{24, {368, kHeight}}}));
        provider.add("interface/common2.tga", velmara::test::tgaImage(64, 64));
        provider.addText("interface/common2.tai", velmara::test::taiFrames(53, {}));
        useStrings("new_achievement;New\r\nachievement01_title;A1\r\nachievement05_title;A5\r\n"
                   "achievement52_title;Last\r\n");
        std::copy_n(velmara::video::g_backBufferSize, 2, savedBackBuffer);
        velmara::video::g_backBufferSize[0] = 1280;
        notices = new AchievementNotices();
    }
    void TearDown() override
    {
        delete notices;
        g_achievementNotices = nullptr;
        g_profiles.clear();
        std::copy_n(savedBackBuffer, 2, velmara::video::g_backBufferSize);
        velmara::test::InterfaceFilesTest::TearDown();
    }

    const velmara::test::RecordingRender2D::Drawn* drawnOf(const velmara::video::Sprite& sprite)
    {
        for (const auto& entry : log.drawn) {
            if (entry.sprite == &sprite)
                return &entry;
        }
        return nullptr;
    }
    // The top of the notice's board as drawn, INT32_MIN when not drawn.
    int32_t boardTop(uint32_t notice)
    {
        log.clearLog();
        notices->draw();
        const auto* entry = drawnOf(notices->notices[notice].background);
        return entry != nullptr ? entry->y : INT32_MIN;
    }
    std::u16string title(uint32_t notice) const { return notices->notices[notice].title.text(); }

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
    std::vector<int> starts;
    for (int frame = 0; frame < 120; ++frame) {
        // The level frame: the notices advance, then the check runs.
        notices->update(1.0f / 16.0f);
        const int before = sounds.count(kSound);
        checkAchievements();
        if (sounds.count(kSound) != before)
            starts.push_back(frame);
    }
    // The first notice's 3.3 s run out in frame 53.
    EXPECT_EQ(starts, (std::vector<int>{0, 8, 16, 24, 53}));
    EXPECT_EQ(title(0), u"A5");
    EXPECT_TRUE(g_profiles[0].achievements[4]);
    EXPECT_FALSE(g_profiles[0].achievements[5]);
    EXPECT_TRUE(notices->allIdle());
    notices->gapTimer = 0.01f;
    EXPECT_FALSE(notices->allIdle());
}

TEST_F(Notices, TheProfilesFirstAndLastElementsShowAchievementsOneAndFiftyTwo)
{
    notices->show(0);
    notices->show(51);
    EXPECT_EQ(std::u16string(notices->notices[0].header.text()), u"New");
    EXPECT_EQ(title(0), u"A1");
    EXPECT_EQ(title(1), u"Last");
    boardTop(0);
    EXPECT_EQ(drawnOf(notices->notices[0].icon)->frame, 1u);
    EXPECT_EQ(drawnOf(notices->notices[1].icon)->frame, 52u);
    EXPECT_EQ(sounds.last(kSound)->volume.load(), 1.0f);
    // All four showing: another is dropped without a sound.
    notices->show(2);
    notices->show(3);
    notices->show(4);
    EXPECT_EQ(sounds.count(kSound), 4);
    EXPECT_EQ(title(3), u"not found");
}

TEST_F(Notices, SlideDownFromAboveTheScreenRestStackedBySlotAndSlideBackUp)
{
    for (uint32_t element = 0; element < 3; ++element)
        notices->show(element);
    EXPECT_EQ(boardTop(0), -kHeight);
    EXPECT_EQ(boardTop(2), -kHeight);
    EXPECT_EQ(log.drawn.front().x, 640 - 368 / 2);
    EXPECT_EQ(log.drawn.front().sprite, &notices->notices[2].background);  // the last first
    const float half = std::sin(3.14159265f / 4.0f);
    notices->update(0.2f);
    EXPECT_NEAR(boardTop(2), (75 + 3 * kHeight) * half - kHeight, 1.0);
    notices->update(1.0f);
    EXPECT_EQ(boardTop(0), 75);
    EXPECT_EQ(boardTop(2), 75 + 2 * kHeight);
    EXPECT_EQ(drawnOf(notices->notices[2].icon)->y, 75 + 2 * kHeight + 10);
    EXPECT_EQ(notices->notices[2].title.y(), 75 + 2 * kHeight + 53);
    notices->update(1.9f);  // 0.2 s left
    EXPECT_NEAR(boardTop(0), (75 + kHeight) * half - kHeight, 1.0);
    notices->update(0.25f);
    EXPECT_EQ(boardTop(0), INT32_MIN);
    // A slot freed and taken again keeps its place in the stack.
    notices->show(3);
    notices->show(4);
    notices->update(1.0f);
    EXPECT_EQ(boardTop(1), 75 + kHeight);
}

} // namespace
