// The packages the build makes from our own data set, read back through the
// package provider as the game reads them.
#include "engine/filesystem/File.h"
#include "engine/filesystem/PackageProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/sound/OGGSoundReader.h"
#include "engine/video/DriverStub.h"
#include "engine/video/Font.h"
#include "engine/video/JPGImageReader.h"
#include "engine/video/DDSImageReader.h"
#include "engine/video/PNGImageReader.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/FileList.h"
#include "game/app/GameSettings.h"
#include "game/app/ScreenState.h"
#include "game/app/Settings.h"
#include "game/app/SplashShower.h"
#include "game/app/StringTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace ruvo;
namespace filesystem = velmara::filesystem;
namespace video = velmara::video;

namespace {

#ifdef RUVO_DATA_DIR

class DataSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = std::make_unique<filesystem::PackageProvider>(velmara::String(RUVO_DATA_DIR "/data.dpak"));
        localization =
            std::make_unique<filesystem::PackageProvider>(velmara::String(RUVO_DATA_DIR "/localization.dpak"));
        filesystem::addProvider(data.get());
        filesystem::addProvider(localization.get());
        video::texturesmanager::registerImageReader(&dds);
        video::texturesmanager::registerImageReader(&jpg);
        video::texturesmanager::registerImageReader(&png);
        video::g_driver = &driver;
    }
    void TearDown() override
    {
        video::g_driver = nullptr;
        video::texturesmanager::unregisterImageReader(&png);
        video::texturesmanager::unregisterImageReader(&jpg);
        video::texturesmanager::unregisterImageReader(&dds);
        filesystem::removeAllProviders();
    }

    static filesystem::File* find(const char* path) { return filesystem::findFile(velmara::String(path)); }

    // The first bytes of a packaged file; empty when it cannot be read.
    static std::string head(const char* path, uint32_t count)
    {
        filesystem::File* file = find(path);
        if (file == nullptr || !file->open())
            return std::string();
        std::string bytes(count, '\0');
        bool read = file->read(bytes.data(), count);
        file->close();
        return read ? bytes : std::string();
    }

    std::unique_ptr<filesystem::PackageProvider> data;
    std::unique_ptr<filesystem::PackageProvider> localization;
    video::DDSImageReader dds;
    video::JPGImageReader jpg;
    video::PNGImageReader png;
    video::DriverStub driver;
};

TEST_F(DataSet, BothPackagesIndexWhole)
{
    EXPECT_TRUE(data->indexValid());
    EXPECT_TRUE(localization->indexValid());
    EXPECT_NE(data->first(), nullptr);
    EXPECT_NE(localization->first(), nullptr);
    // Each file lives in one package only.
    EXPECT_EQ(data->find(velmara::String("localized/strings.csv")), nullptr);
    EXPECT_EQ(localization->find(velmara::String("settings.xml")), nullptr);
}

TEST_F(DataSet, HoldsWhatTheGameOpens)
{
    const char* paths[] = {
        "settings.xml", "localized/strings.csv", "logos/logos.xml", "interface/menu.xml",
        "interface/loading_background.jpg", "interface/loading.tai", "interface/cursors.tai",
        "interface/cursor_flash.tai", "interface/common.tai", "interface/common2.tai", "interface/ingame.tai",
        "interface/mainmenu.tai", "interface/mainmenu2.tai", "interface/clouds.dds", "interface/dust.tai",
        "particles/particle.dds", "localized/logo.png", "music/menu_loop.ogg", "sound/button_push.ogg",
        "sound/window_appear.ogg", "sound/window_disappear.ogg", "sound/dialog_open.ogg", "sound/dialog_close.ogg",
        "levels/lvl01.xml", "comics/lvl01.xml"};
    for (const char* path : paths) {
        filesystem::File* file = find(path);
        ASSERT_NE(file, nullptr) << path;
        ASSERT_TRUE(file->open()) << path;
        EXPECT_GT(file->size(), 0u) << path;
        file->close();
    }
    EXPECT_EQ(head("music/menu_loop.ogg", 4), "OggS");
    EXPECT_EQ(head("interface/clouds.dds", 4), "DDS ");
    EXPECT_EQ(head("localized/strings.csv", 9), "app_name;");
}

TEST_F(DataSet, BalanceAndTextsLoad)
{
    EXPECT_TRUE(Settings::load());
    // The coin marks are shares of the play time left, gold the higher one.
    EXPECT_GT(g_balance.time.gold, g_balance.time.silver);
    EXPECT_GT(g_balance.time.silver, 0.0f);
    EXPECT_LE(g_balance.time.gold, 1.0f);
    ASSERT_TRUE(loadLocalizationStrings());
    EXPECT_STREQ(localize("app_name").c_str(), "Ruvo");
    EXPECT_STREQ(localize("lvl02_name").c_str(), "Stones by the River");
    EXPECT_STREQ(g_strings->numberSeparator().c_str(), " ");
    EXPECT_STREQ(formatNumber(1234567).c_str(), "1 234 567");
    deleteStrings();
}

TEST_F(DataSet, LevelAndComicsListsFindTheirFiles)
{
    loadLevelList();
    loadComicsList();
    ASSERT_EQ(g_levelList.count, 3u);
    EXPECT_STREQ(g_levelList.entries[0].c_str(), "levels/lvl01.xml");
    EXPECT_STREQ(g_levelList.entries[2].c_str(), "levels/lvl03.xml");
    ASSERT_EQ(g_comicsList.count, 1u);
    EXPECT_STREQ(g_comicsList.entries[0].c_str(), "comics/lvl01.xml");
    clearPathList(g_levelList);
    clearPathList(g_comicsList);
}

TEST_F(DataSet, LogoListGivesTheTwoLogos)
{
    g_nextGameState = 1;
    SplashShower shower;
    ASSERT_EQ(shower.logos.size(), 2u);
    const SplashLogo& studio = *shower.logos[0];
    EXPECT_EQ(studio.backColor, 0xFF1B3A5Cu);
    EXPECT_EQ(studio.duration, 2.0f);
    EXPECT_TRUE(studio.skippable);
    EXPECT_FALSE(studio.stretch);
    ASSERT_NE(studio.currentFrame(), nullptr);
    EXPECT_EQ(studio.currentFrame()->width, 640);
    EXPECT_EQ(studio.currentFrame()->height, 360);
    const SplashLogo& engine = *shower.logos[1];
    EXPECT_TRUE(engine.stretch);
    EXPECT_EQ(engine.backColor, 0xFF2E5E3Au);
    EXPECT_EQ(engine.duration, 1.5f);
    EXPECT_EQ(engine.currentFrame()->width, 512);
    EXPECT_EQ(g_nextGameState, 1);
    // 4 s and 3.5 s, then the main menu.
    float seconds = 0.0f;
    while (g_nextGameState == 1 && seconds < 20.0f) {
        shower.update(0.5f);
        seconds += 0.5f;
    }
    EXPECT_EQ(seconds, 7.5f);
}

TEST_F(DataSet, PicturesFontsAndTonesDecode)
{
    std::unique_ptr<video::TextureAtlas> background(video::TextureAtlas::load("interface/loading_background", nullptr));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->frames()[0].width, 1366);
    EXPECT_EQ(background->frames()[0].height, 768);
    std::unique_ptr<video::TextureAtlas> ingame(video::TextureAtlas::load("interface/ingame", nullptr));
    ASSERT_NE(ingame, nullptr);
    EXPECT_GE(ingame->frameCount(), 58u);  // the marker is frame 57
    std::unique_ptr<video::TextureAtlas> clouds(video::TextureAtlas::load("interface/clouds", nullptr));
    ASSERT_NE(clouds, nullptr);
    EXPECT_EQ(clouds->frames()[0].width, 256);

    for (const char* name : {"fonts/plain32bold", "fonts/plain40_tooltip", "fonts/plain55_tooltip", "fonts/title75_ui",
                             "fonts/plain40b_ui", "fonts/title64_ui", "fonts/plain55b_ui", "fonts/plain56b_menu",
                             "fonts/plain38_context", "fonts/plain55_mainbar", "fonts/title20_ui"}) {
        std::unique_ptr<video::Font> font(video::Font::load(name));
        ASSERT_NE(font, nullptr) << name;
        // Printable ASCII and the Latin-1 letters; the space is no glyph.
        for (char16_t c : {u'!', u'A', u'|', u'~', u'\u00A0', u'\u00E9', u'\u00FF'})
            EXPECT_NE(font->glyph(c), video::Font::kNoGlyph) << name << " U+" << unsigned(c);
        EXPECT_EQ(font->glyph(u' '), video::Font::kNoGlyph) << name;
        EXPECT_LT(font->advance(u'i'), font->advance(u'W')) << name;
    }
    // The line height is the number in the font's name.
    EXPECT_EQ(std::unique_ptr<video::Font>(video::Font::load("fonts/plain32bold"))->lineHeight(), 32);
    EXPECT_EQ(std::unique_ptr<video::Font>(video::Font::load("fonts/title75_ui"))->lineHeight(), 75);

    // The first map art and its animations.
    std::unique_ptr<video::TextureAtlas> worker(video::TextureAtlas::load("units/worker1", nullptr));
    ASSERT_NE(worker, nullptr);
    for (const char* walk : {"walk_up", "walk_right", "walk_down", "walk_left"}) {
        const video::AtlasAnimation* animation = worker->findAnimation(walk);
        ASSERT_NE(animation, nullptr) << walk;
        EXPECT_EQ(animation->frameCount, 4u) << walk;
    }
    std::unique_ptr<video::TextureAtlas> hut(video::TextureAtlas::load("spring/hut", nullptr));
    ASSERT_NE(hut, nullptr);
    EXPECT_NE(hut->findAnimation("flags1"), nullptr);
    // The shadow has a frame for each building frame of the hut.
    std::unique_ptr<video::TextureAtlas> hutShadow(video::TextureAtlas::load("spring/hut_shadow", nullptr));
    ASSERT_NE(hutShadow, nullptr);
    EXPECT_EQ(hutShadow->frameCount(), 5u);
    std::unique_ptr<video::TextureAtlas> trees(video::TextureAtlas::load("spring/trees", nullptr));
    ASSERT_NE(trees, nullptr);
    EXPECT_EQ(trees->animationCount(), 9u);  // three per palm kind, played by number
    for (const char* name : {"spring/trees_shadow", "units/worker_shadow1", "units/ghost1"}) {
        std::unique_ptr<video::TextureAtlas> atlas(video::TextureAtlas::load(name, nullptr));
        ASSERT_NE(atlas, nullptr) << name;
        EXPECT_GT(atlas->animationCount(), 0u) << name;
    }

    velmara::sound::OGGSoundReader ogg;
    for (const char* path : {"music/menu_loop.ogg", "sound/button_push.ogg"}) {
        filesystem::File* file = find(path);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(file->open());
        velmara::sound::SoundFormat format;
        EXPECT_TRUE(ogg.open(file, &format)) << path;
        EXPECT_EQ(format.channels, 2u);
        EXPECT_EQ(format.samplesPerSecond, 44100u);
        EXPECT_GT(format.length, 0u);
        ogg.close(&format);
        file->close();
    }
}

#else

TEST(DataSet, BuiltWithThePackages)
{
    GTEST_SKIP() << "the packages are not part of this build";
}

#endif

} // namespace
