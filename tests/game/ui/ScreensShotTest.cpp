// The loading screen, the level-complete picture, the statistics window and
// the main menu's clouds of the data set as the player sees them: drawn through the Direct3D 9Ex
// driver into the game's off-screen target and read back, the pictures
// where the layout puts them and their texts in their colours. The shots
// are written beside the packages for a look.
#include "engine/ui/Drawing.h"
#include "engine/ui/Progess.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/video/FontCache.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/Settings.h"
#include "game/app/StringTable.h"
#include "game/level/Level.h"
#include "game/ui/LevelCompleteImage.h"
#include "game/ui/LevelStatisticsWindow.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/MainMenu.h"
#include "platform/d3dgl/Testing.h"
#include "tests/support/GameShotFixture.h"
#include "tests/support/ShotFile.h"
#include "tests/support/ImageWriters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace ruvo;
namespace video = velmara::video;
namespace testing_gl = platform::d3dgl::testing;
using velmara::test::near;

namespace {

#ifdef RUVO_DATA_DIR

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr uint32_t kBackground = 0xFF204060;

// How many pixels of the box are near the colour.
int countNear(const testing_gl::Pixels& pixels, int left, int top, int right, int bottom, uint32_t rgb, int tolerance)
{
    int count = 0;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, int(pixels.width));
    bottom = std::min(bottom, int(pixels.height));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x)
            count += near(pixels.argb[size_t(y) * pixels.width + size_t(x)], rgb, tolerance);
    }
    return count;
}

class ScreensShot : public velmara::test::GameShotFixture {
protected:
    void SetUp() override
    {
        if (!open(kWidth, kHeight, RUVO_DATA_DIR))
            return;
        addPackage("data.dpak");
        addPackage("localization.dpak");
        ASSERT_TRUE(Settings::load());
        ASSERT_TRUE(loadLocalizationStrings());
        ASSERT_EQ(g_renderTargetWidth, kWidth);
    }
    void TearDown() override
    {
        deleteStrings();
        video::FontCache::clear();
        GameShotFixture::TearDown();
    }
};

TEST_F(ScreensShot, TheLoadingScreenShowsItsPanelTheBarHalfFullAndBothTexts)
{
    auto* screen = new LoadingScreen();
    ASSERT_EQ(screen->size.width, 1366);
    ASSERT_EQ(screen->panel->size.width, 994);
    ASSERT_EQ(screen->bar->size.width, 884);
    ASSERT_NE(screen->title->label.font(), nullptr);
    screen->setText(velmara::String("Level 2: Stones by the River"));
    screen->setProgress(0.5f);
    screen->update(0.0f, velmara::ui::NO_CURSOR);
    const testing_gl::Pixels pixels = shoot(kBackground, [&] { screen->draw(); });
    ASSERT_EQ(pixels.width, unsigned(kWidth));
    velmara::test::writeShot(pixels, RUVO_DATA_DIR "/loading_screen_shot.png");
    const int panelX = (1366 - 994) / 2;
    const int panelY = 768 - 162 - 48;
    // The wood at the panel's left end, the fill in the bar's left half and
    // the empty trough in its right half.
    EXPECT_GT(countNear(pixels, panelX + 8, panelY + 70, panelX + 16, panelY + 90, 0x8a5a2b, 40), 20);
    EXPECT_GT(countNear(pixels, panelX + 70, panelY + 100, panelX + 120, panelY + 110, 0xa8cf62, 40), 200);
    EXPECT_GT(countNear(pixels, panelX + 880, panelY + 100, panelX + 930, panelY + 110, 0xd9c18a, 12), 200);
    // The level's name in brown over the bar, "Loading..." at the top.
    EXPECT_GT(countNear(pixels, panelX + 131, panelY + 17, panelX + 863, panelY + 145, 0x866742, 24), 200);
    EXPECT_GT(countNear(pixels, 400, 0, 966, 90, 0xe2d3a3, 24), 200);
    screen->release();
}

TEST_F(ScreensShot, TheStatisticsWindowAndThePictureOverTheDarkenedScene)
{
    g_level = new Level();
    g_level->playTime = 300.0f;
    g_level->timeLeft = 100.0f;
    g_level->stock[1] = 40;
    auto* window = new LevelStatisticsWindow();
    window->fade(true, 0.0f);
    window->update(0.0f, velmara::ui::NO_CURSOR);
    LevelCompleteImage picture;
    picture.timer = 1.0f;
    picture.update(3.0f);
    const testing_gl::Pixels pixels = shoot(kBackground, [&] {
        picture.draw();
        window->draw();
    });
    ASSERT_EQ(pixels.width, unsigned(kWidth));
    velmara::test::writeShot(pixels, RUVO_DATA_DIR "/statistics_shot.png");
    const velmara::ui::Point at = window->getAlignedPosition();
    // The picture, wider than the window, shows beside it over the
    // half-dark backdrop (the corner's colour).
    const uint32_t backdrop = pixels.at(4, 4) & 0xFFFFFFu;
    const int strip = (683 - 240 - 330) * 80;
    EXPECT_LT(countNear(pixels, 683 - 330, 384 - 40, 683 - 240, 384 + 40, backdrop, 12), strip - 400);
    // The figures read light on the window's dark wood.
    EXPECT_GT(countNear(pixels, at.x + 82, at.y + 277, at.x + 382, at.y + 370, 0xf1e2b8, 40), 100);
    // The button captions in their gold.
    EXPECT_GT(countNear(pixels, at.x + 81, at.y + 388, at.x + 246 + 140, at.y + 388 + 48, 0xf8b500, 40), 50);
    window->release();
    delete g_level;
    g_level = nullptr;
}

// The menu's band of clouds drifts across the whole map: wherever its drift
// stands, no cloud ends in a straight upright edge (a soft cloud's side
// turns within a few rows; a cut runs down its whole height).
TEST_F(ScreensShot, TheMenusCloudsDriftAcrossTheMapWithoutACut)
{
    constexpr int kMostRowsTurningAtOneColumn = 20;
    auto menu = std::make_unique<MainMenu>();
    menu->update(0.0f, velmara::ui::NO_CURSOR);
    velmara::test::writeShot(shoot(kBackground, [&] { menu->draw(); }), RUVO_DATA_DIR "/main_menu_clouds_shot.png");
    for (int tenth = 0; tenth < 10; ++tenth) {
        menu->cloudsPhase = 0.1f * float(tenth);
        menu->update(0.0f, velmara::ui::NO_CURSOR);
        const testing_gl::Pixels pixels =
            shoot(kBackground, [&] { velmara::ui::drawSprite(menu->clouds, nullptr); });
        ASSERT_EQ(pixels.width, unsigned(kWidth));
        int cloud = 0, worst = 0, worstX = 0;
        for (unsigned x = 0; x + 1 < pixels.width; ++x) {
            int turning = 0;
            for (unsigned y = 0; y < pixels.height; ++y) {
                const bool here = !near(pixels.at(x, y), kBackground, 8);
                cloud += here;
                turning += here != !near(pixels.at(x + 1, y), kBackground, 8);
            }
            if (turning > worst) {
                worst = turning;
                worstX = int(x);
            }
        }
        EXPECT_GT(cloud, 10000) << "drift " << tenth << "/10: clouds are drawn";
        EXPECT_LE(worst, kMostRowsTurningAtOneColumn) << "drift " << tenth << "/10: a cloud cut at x " << worstX;
    }
}

#else

TEST(ScreensShot, BuiltWithThePackages)
{
    GTEST_SKIP() << "the packages are not part of this build";
}

#endif

} // namespace
