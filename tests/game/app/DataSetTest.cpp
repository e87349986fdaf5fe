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
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/FileList.h"
#include "game/app/GameSettings.h"
#include "game/app/ScreenState.h"
#include "game/app/Settings.h"
#include "game/app/SplashShower.h"
#include "game/app/StringTable.h"
#include "game/level/KindAtlases.h"
#include "game/level/Level.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/LevelGrid.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelRoadBlockers.h"
#include "game/objects/Tree.h"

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
        // Buildings made outside a level leave the shared atlases loaded.
        releaseObjectAtlases();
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
        "levels/lvl01.xml", "comics/lvl01.xml", "levels/lvl01_map.jpg", "music/island_loop.ogg",
        "sound/ambient_sea.ogg", "sound/ambient_birds.ogg"};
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
    for (const char* path : {"music/menu_loop.ogg", "sound/button_push.ogg", "music/island_loop.ogg",
                             "sound/ambient_sea.ogg", "sound/ambient_birds.ogg"}) {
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

TEST_F(DataSet, TheFirstLevelsPicturesHaveTheirFramesAndAnimations)
{
    std::unique_ptr<video::TextureAtlas> map(video::TextureAtlas::load("levels/lvl01_map", nullptr));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->frames()[0].width, 1366);
    EXPECT_EQ(map->frames()[0].height, 768);
    // One tile per code 128..153, each on a cell: its origin the cell's
    // front corner.
    std::unique_ptr<video::TextureAtlas> roads(video::TextureAtlas::load("roads/sands.tai", nullptr));
    ASSERT_NE(roads, nullptr);
    ASSERT_EQ(roads->frameCount(), 26u);
    for (uint32_t i = 0; i < 26; ++i) {
        EXPECT_EQ(roads->frames()[i].width, 88) << i;
        EXPECT_EQ(roads->frames()[i].offsetX, -60) << i;
        EXPECT_EQ(roads->frames()[i].offsetY, -50) << i;
    }
    std::unique_ptr<video::TextureAtlas> site(video::TextureAtlas::load("spring/place_under_construct", nullptr));
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->frameCount(), 2u);
    std::unique_ptr<video::TextureAtlas> siteShadow(
        video::TextureAtlas::load("spring/place_under_construct_shadow", nullptr));
    ASSERT_NE(siteShadow, nullptr);
    for (const char* name : {"spring/road_blockers", "spring/road_blockers_shadow"}) {
        std::unique_ptr<video::TextureAtlas> blockers(video::TextureAtlas::load(name, nullptr));
        ASSERT_NE(blockers, nullptr) << name;
        ASSERT_EQ(blockers->animationCount(), 10u) << name;  // played by number
        EXPECT_STREQ(blockers->animations()[0]->name, "rocks0") << name;
        EXPECT_STREQ(blockers->animations()[3]->name, "rocks3") << name;
        EXPECT_STREQ(blockers->animations()[9]->name, "drypalm03_vertical") << name;
    }
    std::unique_ptr<video::TextureAtlas> trees(video::TextureAtlas::load("spring/trees", nullptr));
    ASSERT_NE(trees, nullptr);
    EXPECT_STREQ(trees->animations()[2]->name, "palm01_stump");
    EXPECT_STREQ(trees->animations()[6]->name, "palm03");
}

// The frame a kind's sprites show, read back from the sprites over the
// shipped atlases.
uint32_t shownFrame(const video::Sprite* sprite)
{
    return sprite != nullptr && sprite->currentFrame() != nullptr ? sprite->frameIndex : 9999u;
}

const char* playing(const video::Sprite* sprite)
{
    return sprite != nullptr && sprite->animation != nullptr ? sprite->animation->name : "";
}

TEST_F(DataSet, HutsShowThePlotTheirGradeOrTheirRuin)
{
    LevelHut* hut = new LevelHut(184);
    EXPECT_EQ(shownFrame(hut->mainSprite), 0u);  // not built
    EXPECT_EQ(shownFrame(hut->shadowSprite), 0u);
    EXPECT_EQ(hut->shadowSprite->mode, video::Sprite::kModeShadow);
    hut->setGrade(1);
    EXPECT_EQ(shownFrame(hut->mainSprite), 2u);
    EXPECT_EQ(shownFrame(hut->shadowSprite), 2u);
    hut->setGrade(3);
    EXPECT_EQ(shownFrame(hut->mainSprite), 3u);
    hut->setRuined(true);
    EXPECT_EQ(shownFrame(hut->mainSprite), 4u);
    EXPECT_EQ(shownFrame(hut->shadowSprite), 4u);
    // The front corner of the 2 x 2 footprint sits on the cell's point.
    EXPECT_EQ(hut->mainSprite->x, 496);
    EXPECT_EQ(hut->mainSprite->y, 277);
    EXPECT_EQ(hut->footprint.width, 2u);
    EXPECT_EQ(hut->footprint.height, 2u);
    // The stage bands between the grades.
    EXPECT_EQ(LevelHut::frameOfStage(0.1f, false), 0u);
    EXPECT_EQ(LevelHut::frameOfStage(0.5f, false), 1u);
    EXPECT_EQ(LevelHut::frameOfStage(1.2f, false), 2u);
    EXPECT_EQ(LevelHut::frameOfStage(1.6f, false), 3u);

    // All huts draw from one set of atlases, gone with the last hut.
    LevelHut* other = new LevelHut(232);
    EXPECT_EQ(LevelHut::atlases().users(), 2u);
    EXPECT_EQ(other->mainSprite->atlases[0], hut->mainSprite->atlases[0]);
    other->release();
    hut->release();
    EXPECT_EQ(LevelHut::atlases().users(), 0u);
    EXPECT_EQ(LevelHut::atlases().get(0), nullptr);
}

TEST_F(DataSet, PalmsStandOrShowTheirStumpOnBothSprites)
{
    const std::pair<Tree*, const char*> kinds[] = {
        {new Palm01(10), "palm01"}, {new Palm02(11), "palm02"}, {new Palm03(12), "palm03"}};
    for (const auto& [palm, name] : kinds) {
        EXPECT_STREQ(playing(palm->mainSprite), name);
        EXPECT_STREQ(playing(palm->extraSprite), name);
        EXPECT_EQ(palm->extraSprite->mode, video::Sprite::kModeShadow);
        EXPECT_FALSE(palm->decoration);
        EXPECT_TRUE(palm->setChopped());
        EXPECT_STREQ(playing(palm->mainSprite), (std::string(name) + "_stump").c_str());
        EXPECT_STREQ(playing(palm->extraSprite), (std::string(name) + "_stump").c_str());
        EXPECT_TRUE(palm->chopped);
        EXPECT_TRUE(palm->decoration);
        palm->release();
    }
    Tree* stump = new Palm02(13, true);
    EXPECT_STREQ(playing(stump->mainSprite), "palm02_stump");
    stump->release();
    EXPECT_EQ(Tree::atlases().users(), 0u);
}

TEST_F(DataSet, RoadBlockersShowTheirCrumblingStepOrTheirLyingPalm)
{
    LevelStoneDam* dam = new LevelStoneDam(311);
    EXPECT_STREQ(playing(dam->mainSprite), "rocks0");
    dam->startAction(1);
    const std::pair<float, const char*> steps[] = {{0.24f, "rocks0"}, {0.58f, "rocks1"}, {0.59f, "rocks2"},
                                                   {0.92f, "rocks2"}, {0.93f, "rocks3"}};
    for (const auto& [progress, name] : steps) {
        dam->actionProgress = progress;
        dam->refreshSprites();
        EXPECT_STREQ(playing(dam->mainSprite), name) << progress;
        EXPECT_STREQ(playing(dam->extraSprite), name) << progress;
    }
    dam->cancelAction();
    dam->refreshSprites();
    EXPECT_STREQ(playing(dam->mainSprite), "rocks0");
    LevelDryTree* lying = new LevelDryTree(209, 1, true);
    EXPECT_STREQ(playing(lying->mainSprite), "drypalm02_horizontal");
    LevelDryTree* standing = new LevelDryTree(210, 2, false);
    EXPECT_STREQ(playing(standing->mainSprite), "drypalm03_vertical");
    EXPECT_EQ(dam->mainSprite->atlases[0], lying->mainSprite->atlases[0]);
    for (LevelObject* object : std::initializer_list<LevelObject*>{dam, lying, standing})
        object->release();
    EXPECT_EQ(LevelRoadBlocker::atlases().users(), 0u);
}

TEST_F(DataSet, ASiteShowsItsPlotOverItsDugGround)
{
    LevelPlaceUnderConstruction* site = new LevelPlaceUnderConstruction(285);
    EXPECT_EQ(shownFrame(site->mainSprite), 0u);
    EXPECT_EQ(shownFrame(site->extraSprite), 1u);
    EXPECT_EQ(shownFrame(site->shadowSprite), 0u);
    EXPECT_EQ(site->shadowSprite->mode, video::Sprite::kModeShadow);
    EXPECT_EQ(site->footprint.width, 2u);
    EXPECT_EQ(site->mainSprite->x, LevelGrid::cellToScreen(285).x);
    EXPECT_EQ(site->mainSprite->y, LevelGrid::cellToScreen(285).y);
    site->release();
}

TEST_F(DataSet, TheModalWindowsCaptionsAreAllInTheStringTable)
{
    ASSERT_TRUE(loadLocalizationStrings());
    const char* keys[] = {"wnd_hndl_menu", "btn_continue", "btn_settings", "btn_replay", "btn_map",
                          "btn_exit_to_menu", "wnd_replay_hndl", "wnd_replay_text", "wnd_exit_to_map_hndl",
                          "wnd_exit_to_map_text", "wnd_exit_to_menu_hndl", "wnd_exit_to_menu_text",
                          "wnd_settings_hndl", "sld_music", "sld_sounds", "chk_full_scr", "chk_cursor",
                          "mb_btn_ok", "mb_btn_cancel", "mb_btn_yes", "mb_btn_no"};
    for (const char* key : keys)
        EXPECT_STRNE(localize(key).c_str(), "not found") << key;
    deleteStrings();
    // The sample the sound slider plays when it is let go.
    EXPECT_EQ(head("sound/problem.ogg", 4), "OggS");
}

#else

TEST(DataSet, BuiltWithThePackages)
{
    GTEST_SKIP() << "the packages are not part of this build";
}

#endif

} // namespace

TEST_F(DataSet, TheMenuLevelsBuildingsKeepTheSharedAtlasesWhenAnotherLevelGoes)
{
    // The main menu's background level and the level being played can live
    // side by side; clearing one keeps what the other's buildings draw.
    auto* menu = new Level();
    LevelHut* hut = new LevelHut(184);
    menu->addObject(hut);
    ASSERT_FALSE(hut->markerSprite.atlases.empty());
    ASSERT_NE(hut->markerSprite.atlases[0], nullptr);
    velmara::video::TextureAtlas* marker = hut->markerSprite.atlases[0];
    {
        Level played;
        LevelHut* other = new LevelHut(232);
        played.addObject(other);
        EXPECT_EQ(other->markerSprite.atlases[0], marker);
    }
    EXPECT_EQ(objectAtlas("interface/ingame.tai"), marker);
    delete menu;
}
