// The packages the build makes from our own data set, read back through the
// package provider as the game reads them.
#include "engine/filesystem/File.h"
#include "engine/filesystem/PackageProvider.h"
#include "engine/sound/OGGSoundReader.h"
#include "engine/ui/Slider.h"
#include "engine/video/DriverStub.h"
#include "engine/video/Font.h"
#include "engine/video/Sprite.h"
#include "engine/video/FontCache.h"
#include "engine/video/Texture.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/FileList.h"
#include "game/app/GameSettings.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenState.h"
#include "game/app/Settings.h"
#include "game/app/SplashShower.h"
#include "game/app/StringTable.h"
#include "game/level/KindAtlases.h"
#include "game/level/Level.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/LevelGrid.h"
#include "game/objects/Lake.h"
#include "game/objects/LevelBandit.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelMarket.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelRoadBlockers.h"
#include "game/objects/LevelRock.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelTemple.h"
#include "game/objects/LevelTreeOfLove.h"
#include "game/ui/Comics.h"
#include "game/ui/DialogBubble.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "game/ui/WorldMap.h"
#include "tests/support/DataSetPackages.h"
#include "tests/support/ImageWriters.h"
#include "tests/support/NearColour.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace ruvo;
namespace filesystem = velmara::filesystem;
namespace video = velmara::video;

namespace {

#ifdef RUVO_DATA_DIR

// Every sound and music file the game and the shipped level files name, and
// the worker's thanks and opened chest.
const char* const kSounds[] = {
    "music/menu_loop.ogg", "music/island_loop.ogg", "music/lagoon_loop.ogg", "music/grove_loop.ogg",
    "music/cove_loop.ogg", "music/fields_loop.ogg", "music/river_loop.ogg", "music/mist_loop.ogg",
    "sound/bandit_talk.ogg", "sound/indus_talk.ogg", "sound/ghost_kick.ogg", "sound/ghost_kick2.ogg",
    "sound/ghost_damage.ogg", "sound/ruvo_flash.ogg", "sound/totem_activated.ogg", "sound/lake_fish.ogg",
    "sound/ambient_sea.ogg", "sound/ambient_birds.ogg",
    "sound/button_push.ogg", "sound/window_appear.ogg", "sound/window_disappear.ogg", "sound/dialog_open.ogg",
    "sound/dialog_close.ogg", "sound/construct_finish.ogg", "sound/construct_repair_loop.ogg",
    "sound/construct_repair.ogg", "sound/building_destroy.ogg", "sound/baton_flash.ogg", "sound/drop.ogg",
    "sound/drop_effect.ogg", "sound/drop_take.ogg", "sound/level_final.ogg", "sound/level_task_complette.ogg",
    "sound/praying.ogg", "sound/time_coin_up.ogg", "sound/time_is_up_start.ogg", "sound/time_is_up_end.ogg",
    "sound/worker_ask_help.ogg", "sound/worker_chopping_tree.ogg", "sound/worker_fishing_1.ogg",
    "sound/worker_fishing_2.ogg", "sound/worker_kirka.ogg", "sound/worker_thanks.ogg", "sound/worker_open_chest.ogg"};

// The general worker's animations: the bases it plays with a facing
// suffix (idle_sitdown and idle_standup on its way to and from sitting),
// and the names it plays as they are.
const char* const kWorkerFacedAnimations[] = {"idle", "walk", "walk_pain", "idle_sit", "idle_sitdown", "idle_standup",
                                              "run", "run_troll", "chopping", "construct", "construct_down",
                                              "fishing", "kirka", "talk"};
const char* const kWorkerAnimations[] = {"final", "thanks", "ask_help", "pray", "idle_head_up", "idle_head_down",
                                         "idle_look"};
const char* const kFacings[] = {"_up", "_right", "_down", "_left"};

// The drop's animations by number: the resources, then the special items.
const char* const kDropAnimations[14] = {
    "food", "wood", "rock", "sandal", "mana",                            // resources
    "sandals", "cup_of_fertility", "scales", "horn_of_plenty", "shield", // effects
    "piece_1", "piece_2", "piece_3", "piece_4"};                         // the tablet

class DataSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        packages = std::make_unique<velmara::test::DataSetPackages>(RUVO_DATA_DIR, true);
        data = packages->data.get();
        localization = packages->localization.get();
    }
    void TearDown() override
    {
        // Buildings made outside a level leave the shared atlases loaded,
        // and windows the fonts they asked the cache for: both go before
        // the packages their textures were read from.
        releaseObjectAtlases();
        velmara::video::FontCache::clear();
        packages.reset();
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

    std::unique_ptr<velmara::test::DataSetPackages> packages;
    filesystem::PackageProvider* data = nullptr;
    filesystem::PackageProvider* localization = nullptr;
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
    ASSERT_EQ(g_levelList.count, 9u);
    EXPECT_STREQ(g_levelList.entries[0].c_str(), "levels/lvl01.xml");
    EXPECT_STREQ(g_levelList.entries[8].c_str(), "levels/lvl09.xml");
    // The intro, then the comics after the first and the second level.
    ASSERT_EQ(g_comicsList.count, 3u);
    EXPECT_STREQ(g_comicsList.entries[0].c_str(), "comics/lvl00.xml");
    EXPECT_STREQ(g_comicsList.entries[2].c_str(), "comics/lvl02.xml");
    clearPathList(g_levelList);
    clearPathList(g_comicsList);
}

// Every level of the list has its name, the text of each of its tasks and
// at least one line of the dialog it opens with in the string table: a
// player reads them on the world map, the task panel and the dialog.
TEST_F(DataSet, EveryLevelsNameTasksAndOpeningDialogAreInTheStringTable)
{
    ASSERT_TRUE(loadLocalizationStrings());
    loadLevelList();
    ASSERT_GT(g_levelList.count, 0u);
    for (uint32_t i = 0; i < g_levelList.count; ++i) {
        SCOPED_TRACE(g_levelList.entries[i].c_str());
        filesystem::File* file = filesystem::findFile(g_levelList.entries[i]);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(file->open());
        std::string bytes(file->size(), '\0');
        ASSERT_TRUE(file->read(bytes.data(), uint32_t(bytes.size())));
        file->close();
        pugi::xml_document document;
        ASSERT_TRUE(document.load_buffer(bytes.data(), bytes.size()));
        const pugi::xml_node level = document.child("level");
        const std::string name = level.attribute("name").value();
        EXPECT_NE(g_strings->table.find((name + "_name").c_str()), nullptr);
        unsigned number = 0;
        for (pugi::xml_node task = level.child("tasks").first_child(); task; task = task.next_sibling()) {
            char key[64];
            std::snprintf(key, sizeof(key), "%s_task%02u", name.c_str(), ++number);
            EXPECT_NE(g_strings->table.find(key), nullptr) << key;
        }
        EXPECT_GT(number, 0u);
        const char* dialog = level.child("dialogs").child("startup").attribute("id").value();
        if (*dialog != '\0') {
            const velmara::String first = DialogBubble::lineKey(dialog, 1, DialogBubble::findSpeakerKey(dialog, 1));
            EXPECT_NE(g_strings->table.find(first.c_str()), nullptr) << dialog;
        }
    }
    clearPathList(g_levelList);
    deleteStrings();
}

// Every picture of every comic has its subtitle and its voice-over, a
// spoken line of some seconds; nothing of the player's own is stubbed.
TEST_F(DataSet, EveryComicsPictureHasItsSubtitleAndItsVoice)
{
    ASSERT_TRUE(loadLocalizationStrings());
    loadComicsList();
    ASSERT_GT(g_comicsList.count, 0u);
    velmara::sound::OGGSoundReader ogg;
    for (uint32_t i = 0; i < g_comicsList.count; ++i) {
        Comics comics;
        ASSERT_TRUE(comics.load(g_comicsList.entries[i])) << g_comicsList.entries[i].c_str();
        ASSERT_FALSE(comics.frames.empty());
        for (const Comics::Frame& frame : comics.frames) {
            const velmara::String key = Comics::subtitleKey(frame.base);
            EXPECT_NE(g_strings->table.find(key.c_str()), nullptr) << key.c_str();
            const velmara::String voice = Comics::voicePath(frame.base);
            filesystem::File* file = filesystem::findFile(voice);
            ASSERT_NE(file, nullptr) << voice.c_str();
            ASSERT_TRUE(file->open()) << voice.c_str();
            velmara::sound::SoundFormat format;
            EXPECT_TRUE(ogg.open(file, &format)) << voice.c_str();
            EXPECT_GT(format.length, 2u * 44100u) << voice.c_str() << ": shorter than a spoken line";
            ogg.close(&format);
            file->close();
        }
        comics.stop();
    }
    clearPathList(g_comicsList);
    deleteStrings();
}

// Every picture of every comic stands inside its frame: its outer edge, and
// the rows under the subtitle's band to the bottom, are the frame's dark
// wood, so nothing of the scene shows past the frame and the subtitle
// stands on plain dark ground. The stripes are kept clear of the JPEG
// blocks the frame's inner edge runs through (the last block of a row
// starts at 1360).
TEST_F(DataSet, EveryComicsPictureStandsInsideItsDarkFrame)
{
    constexpr uint32_t kFrameWood = 0x2b1d12;
    constexpr int kOuterEdge = 6;
    constexpr int kUnderBandTop = 624;
    loadComicsList();
    ASSERT_GT(g_comicsList.count, 0u);
    for (uint32_t i = 0; i < g_comicsList.count; ++i) {
        Comics comics;
        ASSERT_TRUE(comics.load(g_comicsList.entries[i])) << g_comicsList.entries[i].c_str();
        for (const Comics::Frame& frame : comics.frames) {
            ASSERT_NE(frame.atlas, nullptr);
            const char* path = frame.atlas->texture()->getName();
            SCOPED_TRACE(path);
            filesystem::File* file = filesystem::findFile(velmara::String(path));
            ASSERT_NE(file, nullptr);
            ASSERT_TRUE(file->open());
            velmara::test::Bytes jpeg(file->size());
            ASSERT_TRUE(file->read(jpeg.data(), uint32_t(jpeg.size())));
            file->close();
            const velmara::test::ReferenceImage picture = velmara::test::decodeJpegReference(jpeg);
            ASSERT_EQ(picture.width, Comics::kPictureWidth);
            ASSERT_EQ(picture.height, 768);
            ASSERT_EQ(picture.components, 3);
            int strays = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < picture.height; ++y) {
                for (int x = 0; x < picture.width; ++x) {
                    const bool frameOnly = y < kOuterEdge || y >= kUnderBandTop || x < kOuterEdge ||
                                           x >= picture.width - kOuterEdge;
                    if (!frameOnly)
                        continue;
                    const uint8_t* rgb = &picture.samples[(size_t(y) * picture.width + x) * 3];
                    const uint32_t colour = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
                    if (!velmara::test::near(colour, kFrameWood, 12) && strays++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
                }
            }
            EXPECT_EQ(strays, 0) << "the scene shows past the frame, first at (" << firstX << ", " << firstY << ")";
        }
        comics.stop();
    }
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
    // The band the main menu stretches by 1.333984375 over the map's 1366
    // pixels.
    EXPECT_EQ(clouds->frames()[0].width, 1024);

    for (const char* name : {"fonts/plain32bold", "fonts/plain40_tooltip", "fonts/plain55_tooltip", "fonts/title75_ui",
                             "fonts/plain40b_ui", "fonts/title64_ui", "fonts/plain55b_ui", "fonts/plain56b_menu",
                             "fonts/plain38_context", "fonts/plain55_mainbar", "fonts/title20_ui"}) {
        std::unique_ptr<video::Font> font(video::Font::load(name));
        ASSERT_NE(font, nullptr) << name;
        // Printable ASCII and the Latin-1 letters; the space is no glyph.
        for (char16_t c : {u'!', u'A', u'|', u'~', u'\u00A0', u'\u00E9', u'\u00FF'})
            EXPECT_NE(font->glyph(c), video::Font::kNoGlyph) << name << " U+" << unsigned(c);
        EXPECT_EQ(font->glyph(u' '), video::Font::kNoGlyph) << name;
        EXPECT_LT(font->advance(u'l'), font->advance(u'm')) << name;
    }
    // The tooltip font draws the letters of costs, yields and drops as the
    // resources' and items' symbols, each in a cell of its own width.
    std::unique_ptr<video::Font> symbols(video::Font::load("fonts/plain55_tooltip"));
    ASSERT_NE(symbols, nullptr);
    for (char16_t c : std::u16string_view(u"FWRSMUabcdefghi"))
        EXPECT_EQ(symbols->advance(c), 44) << char(c);
    EXPECT_NE(symbols->advance(u'0'), 44);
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
    for (const char* path : kSounds) {
        filesystem::File* file = find(path);
        ASSERT_NE(file, nullptr) << path;
        ASSERT_TRUE(file->open()) << path;
        velmara::sound::SoundFormat format;
        EXPECT_TRUE(ogg.open(file, &format)) << path;
        EXPECT_EQ(format.channels, 2u) << path;
        EXPECT_EQ(format.samplesPerSecond, 44100u) << path;
        EXPECT_GT(format.length, 0u) << path;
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

// The interface atlases hold every frame number the windows ask for, at
// the sizes their layouts leave room for.
class InterfaceAtlases : public DataSet {
protected:
    void SetUp() override
    {
        DataSet::SetUp();
        for (const char* name : {"interface/ingame", "interface/common", "interface/common2", "interface/mainmenu",
                                 "interface/mainmenu2"})
            atlases.emplace_back(video::TextureAtlas::load(name, nullptr));
    }
    void TearDown() override
    {
        atlases.clear();
        DataSet::TearDown();
    }
    const video::TextureAtlas& ingame() const { return *atlases[0]; }
    const video::TextureAtlas& common() const { return *atlases[1]; }
    const video::TextureAtlas& mainmenu() const { return *atlases[3]; }
    static const video::AtlasFrame& frame(const video::TextureAtlas& atlas, uint32_t index)
    {
        return atlas.frames()[index];
    }
    // A piece placed on its middle point.
    static bool centred(const video::AtlasFrame& f)
    {
        return f.width > 0 && f.offsetX == -f.width / 2 && f.offsetY == -f.height / 2;
    }
    // A widget's picture: drawn from the widget's corner.
    static bool fromCorner(const video::AtlasFrame& f) { return f.width > 0 && f.offsetX == 0 && f.offsetY == 0; }
    static bool sameSize(const video::AtlasFrame& a, const video::AtlasFrame& b)
    {
        return a.width == b.width && a.height == b.height;
    }

    std::vector<std::unique_ptr<video::TextureAtlas>> atlases;
};

TEST_F(InterfaceAtlases, EveryNumberTheWindowsUseIsAFrame)
{
    for (const auto& atlas : atlases)
        ASSERT_NE(atlas, nullptr);
    // The highest: the sun's ray of the freezing fix (112); the menu button's
    // looks (37..40) after the tooltip's arrow (36); an icon per achievement
    // id 0..52; the main menu's greeting button (15); the new-user window (1).
    EXPECT_GE(ingame().frameCount(), 113u);
    EXPECT_GE(common().frameCount(), 41u);
    EXPECT_GE(atlases[2]->frameCount(), 53u);
    EXPECT_GE(mainmenu().frameCount(), 16u);
    EXPECT_GE(atlases[4]->frameCount(), 2u);
    // The slider's knob is a fixed frame of its atlas.
    EXPECT_GE(common().frameCount(), velmara::ui::Slider::THUMB_FRAME + 1);
    const video::AtlasAnimation* sun = ingame().findAnimation("sun_shine");
    ASSERT_NE(sun, nullptr);
    for (uint32_t i = 0; i < sun->frameCount; ++i)
        EXPECT_TRUE(centred(frame(ingame(), sun->frames()[i]))) << i;
    // No frame is empty: a window never shows a missing picture.
    for (const auto& atlas : atlases)
        for (uint32_t i = 0; i < atlas->frameCount(); ++i)
            EXPECT_GT(atlas->frames()[i].width * atlas->frames()[i].height, 0) << atlas->path().c_str() << " " << i;
}

TEST_F(InterfaceAtlases, TheLevelWindowsFramesFitTheirLayouts)
{
    // Task panel, and its check boxes alike.
    EXPECT_EQ(frame(ingame(), 3).width, 418);
    EXPECT_EQ(frame(ingame(), 3).height, 178);
    EXPECT_TRUE(sameSize(frame(ingame(), 71), frame(ingame(), 72)));
    // Main bar: the top reaches over the whole counter row (x to 906), the
    // column placed at (0, 99) down to the bar's height of 437; the time bar
    // at (17, 95) ends inside the time bar's tooltip rows (73..409).
    EXPECT_GE(frame(ingame(), 0).width, 906);
    EXPECT_EQ(frame(ingame(), 0).height, 99);
    EXPECT_EQ(99 + frame(ingame(), 1).height, 437);
    EXPECT_LE(95 + frame(ingame(), 4).height, 409);
    EXPECT_TRUE(fromCorner(frame(ingame(), 0)) && fromCorner(frame(ingame(), 1)) && fromCorner(frame(ingame(), 4)));
    // The coin holders stand 52 apart, the coin in its holder.
    EXPECT_LE(frame(ingame(), 2).height, 52);
    EXPECT_TRUE(sameSize(frame(ingame(), 2), frame(ingame(), 6)));
    // Bonus showers: the sweep over its icon, for every kind.
    for (uint32_t kind = 0; kind <= 5; ++kind)
        EXPECT_TRUE(sameSize(frame(ingame(), 85 + 2 * kind), frame(ingame(), 86 + 2 * kind))) << kind;
    // Wide buttons: the statistics window's two stand 220 apart, the in-game
    // menu's five 45 apart.
    const video::AtlasFrame& wide = frame(ingame(), 74);
    for (uint32_t look = 75; look <= 77; ++look)
        EXPECT_TRUE(sameSize(wide, frame(ingame(), look))) << look;
    EXPECT_LT(wide.width, 220);
    EXPECT_LE(wide.height, 45);
    EXPECT_GE(frame(ingame(), 78).width, 111 + wide.width);
    EXPECT_GT(frame(ingame(), 78).height, 324 + wide.height);
    EXPECT_GE(frame(ingame(), 79).width, 251 + wide.width);
    EXPECT_GT(frame(ingame(), 79).height, 388 + wide.height);
    EXPECT_LE(frame(ingame(), 80).width, 71);  // coins 71 apart
}

TEST_F(InterfaceAtlases, PiecesPlacedOnAPointAreDrawnAroundIt)
{
    // Ring, round button, disc and icons of the action menu and the trade
    // panel, the job mark, the unreachable mark, the countdown and the
    // context button's rim are placed on their middle.
    for (uint32_t i : {10u, 11u, 12u, 29u, 43u, 57u, 59u, 60u, 61u, 84u, 97u, 98u, 112u})
        EXPECT_TRUE(centred(frame(ingame(), i))) << i;
    for (uint32_t i = 13; i <= 28; ++i) {
        EXPECT_TRUE(centred(frame(ingame(), i))) << i;
        EXPECT_TRUE(sameSize(frame(ingame(), 13), frame(ingame(), i))) << i;
    }
    for (uint32_t i = 47; i <= 54; ++i)
        EXPECT_TRUE(centred(frame(ingame(), i))) << i;
    // The hovered icon is the circle of half its width: neighbours on the
    // arc (pi/6 apart at radius 122) do not overlap.
    EXPECT_LE(frame(ingame(), 13).width, 63);
    // The round button's ring and the icons end inside the menu's circle of
    // 120 pixels plus a button.
    EXPECT_LE(frame(ingame(), 10).width, 2 * (120 + frame(ingame(), 11).width));
    // The problem signs are button pictures, drawn from the corner.
    for (uint32_t i = 81; i <= 83; ++i)
        EXPECT_TRUE(fromCorner(frame(ingame(), i))) << i;
    // The hint's tip (31, 94) lies on its frame: the game sets it as pivot.
    EXPECT_TRUE(fromCorner(frame(ingame(), 56)));
    EXPECT_GT(frame(ingame(), 56).width, 31);
    EXPECT_GT(frame(ingame(), 56).height, 94);
    // Selection markers: drawn from the corner, scaled round their middle,
    // growing with the footprint.
    EXPECT_TRUE(fromCorner(frame(ingame(), 7)));
    EXPECT_LT(frame(ingame(), 7).width, frame(ingame(), 8).width);
    EXPECT_LT(frame(ingame(), 8).width, frame(ingame(), 9).width);
    // Area tiles sit on the cell's front corner, as the road tiles do.
    for (uint32_t i = 62; i <= 70; ++i) {
        EXPECT_EQ(frame(ingame(), i).width, 88) << i;
        EXPECT_EQ(frame(ingame(), i).offsetX, -60) << i;
        EXPECT_EQ(frame(ingame(), i).offsetY, -50) << i;
    }
}

TEST_F(InterfaceAtlases, TheSharedWindowsFramesFitTheirLayouts)
{
    // Buttons 2..5: the message box's Yes and No stand 147 apart, the users
    // list's buttons 40 apart.
    const video::AtlasFrame& button = frame(common(), 2);
    for (uint32_t look = 3; look <= 5; ++look)
        EXPECT_TRUE(sameSize(button, frame(common(), look))) << look;
    EXPECT_LT(button.width, 147);
    EXPECT_LE(button.height, 40);
    // Message box and settings menu hold their buttons.
    EXPECT_GE(frame(common(), 1).width, 236 + button.width);
    EXPECT_GT(frame(common(), 1).height, 208 + button.height);
    EXPECT_GE(frame(common(), 6).width, 258 + button.width);
    EXPECT_GT(frame(common(), 6).height, 338 + button.height);
    // Check boxes at x 91 before their captions at x 140.
    for (uint32_t i = 7; i <= 11; ++i) {
        EXPECT_TRUE(sameSize(frame(common(), 7), frame(common(), i))) << i;
        EXPECT_LE(91 + frame(common(), i).width, 140) << i;
    }
    // Portraits of the eight speakers, centred on their point.
    for (uint32_t speaker = 0; speaker < 8; ++speaker)
        EXPECT_TRUE(centred(frame(common(), 15 + speaker))) << speaker;
    // The bubble holds its 306 x 99 text at (20, -74) from its point.
    const video::AtlasFrame& bubble = frame(common(), 23);
    EXPECT_LE(bubble.offsetX, 20);
    EXPECT_GE(bubble.offsetX + bubble.width, 20 + 306);
    EXPECT_LE(bubble.offsetY, -74);
    EXPECT_GE(bubble.offsetY + bubble.height, -74 + 99);
    // Achievement notice: the texts at x 100 are 258 wide, the ring over the
    // icon at (10, 10) as large as the icons.
    EXPECT_GE(frame(common(), 24).width, 100 + 258);
    EXPECT_TRUE(sameSize(frame(common(), 25), frame(*atlases[2], 0)));
    // The tooltip's nine pieces: corners alike, edges as thick as them.
    for (uint32_t piece = 26; piece <= 34; ++piece)
        EXPECT_TRUE(sameSize(frame(common(), 26), frame(common(), piece))) << piece;
    // The menu button fits the main bar's corner before the food counter.
    for (uint32_t look = 37; look <= 40; ++look)
        EXPECT_LT(frame(common(), look).width, 177) << look;
}

TEST_F(InterfaceAtlases, TheMainMenusFramesFitItsLayout)
{
    // A command row: the slot fits its 68-pixel row and holds the button and
    // the highlight at (8, 7).
    const video::AtlasFrame& command = frame(mainmenu(), 11);
    for (uint32_t look = 12; look <= 14; ++look)
        EXPECT_TRUE(sameSize(command, frame(mainmenu(), look))) << look;
    for (uint32_t slot = 4; slot <= 8; ++slot) {
        EXPECT_LE(frame(mainmenu(), slot).height, 68) << slot;
        EXPECT_GE(frame(mainmenu(), slot).width, 8 + command.width) << slot;
        EXPECT_GE(frame(mainmenu(), slot).height, 7 + command.height) << slot;
    }
    // Five rows from y 223 inside the column's background.
    EXPECT_GE(frame(mainmenu(), 3).height, 223 + 5 * 68);
    EXPECT_GE(frame(mainmenu(), 3).width, 109 + frame(mainmenu(), 4).width);
    // The overlays sit at (137, 280) inside the left picture.
    EXPECT_GE(frame(mainmenu(), 0).width, 137 + frame(mainmenu(), 1).width);
    EXPECT_GE(frame(mainmenu(), 0).height, 280 + frame(mainmenu(), 2).height);
    // The greeting's button at (227, 47).
    EXPECT_GE(frame(mainmenu(), 9).width, 227 + frame(mainmenu(), 15).width);
    EXPECT_GE(frame(mainmenu(), 9).height, 47 + frame(mainmenu(), 15).height);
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
                          "mb_btn_ok", "mb_btn_cancel", "mb_btn_yes", "mb_btn_no", "wnd_warning_hndl",
                          "wnd_cant_save_text", "file_notfound", "file_damaged"};
    // Asked of the table itself: a missing key would read as the table's
    // fallback text, whatever it is.
    for (const char* key : keys)
        EXPECT_NE(g_strings->table.find(key), nullptr) << key;
    deleteStrings();
    // The sample the sound slider plays when it is let go.
    EXPECT_EQ(head("sound/problem.ogg", 4), "OggS");
}

TEST_F(DataSet, TheMainBarsCaptionAndTooltipsAreAllInTheStringTable)
{
    ASSERT_TRUE(loadLocalizationStrings());
    const char* keys[] = {"btn_menu",
                          "tooltip_menubutton",
                          "tooltip_timebar",
                          "tooltip_resources_food",
                          "tooltip_resources_wood",
                          "tooltip_resources_rocks",
                          "tooltip_resources_sandal",
                          "tooltip_resources_mana",
                          "tooltip_resources_workers",
                          "tooltip_sandals",
                          "tooltip_cup_of_fertility",
                          "tooltip_scales",
                          "tooltip_horn_of_plenty",
                          "tooltip_shield"};
    for (const char* key : keys) {
        const velmara::NameTable::Node* node = g_strings->table.find(key);
        ASSERT_NE(node, nullptr) << key;
        // The bar shows the text itself: an empty one would show nothing.
        ASSERT_NE(node->value, nullptr) << key;
        EXPECT_FALSE(static_cast<const velmara::NameTable::TextRecord*>(node->value)->text.empty()) << key;
    }
    deleteStrings();
}

TEST_F(DataSet, TheMenuMapAndLoadingScreensFindTheirPicturesAndFrames)
{
    auto load = [](const char* name) {
        return std::unique_ptr<video::TextureAtlas>(video::TextureAtlas::load(name, nullptr));
    };
    // The world map: its picture, and the caustic light's water mask and
    // frames.
    const auto picture = load("interface/map");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->frames()[0].width, 2048);
    EXPECT_EQ(picture->frames()[0].height, 2048);
    const auto mask = load("interface/map_mask");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->frames()[0].width, 512);
    EXPECT_EQ(mask->frames()[0].height, 512);
    const auto caustic = load("interface/map_caustic");
    ASSERT_NE(caustic, nullptr);
    EXPECT_EQ(caustic->frameCount(), 8u);
    // The screen parts, badges, plates and level markers up to the
    // best-completed marker's pressed look (56), then the flag's cloth.
    const auto parts = load("interface/map_interface");
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->frameCount(), 62u);
    for (uint32_t used : {0u, 3u, 4u, 13u, 17u, 18u, 19u, 20u, 21u, 22u, 44u, 45u, 56u, 57u})
        EXPECT_GT(parts->frames()[used].width * parts->frames()[used].height, 0) << used;
    const video::AtlasAnimation* flag = parts->findAnimation("flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_GT(flag->frameCount, 1u);
    for (uint32_t i = 0; i < flag->frameCount; ++i) {
        EXPECT_GE(flag->frames()[i], 58u) << i;
        EXPECT_LT(flag->frames()[i], parts->frameCount()) << i;
    }
    const auto landmarks = load("interface/map_objects");
    ASSERT_NE(landmarks, nullptr);
    EXPECT_EQ(landmarks->frameCount(), WorldMap::kObjects);
    // Every road's stones, in way order.
    const auto ways = load("interface/map_ways");
    ASSERT_NE(ways, nullptr);
    constexpr int32_t kLastWay = WorldMapWays::kCount - 1;
    EXPECT_EQ(ways->frameCount(), WorldMapWays::firstFrame(kLastWay) + WorldMapWays::frameCount(kLastWay));
    EXPECT_EQ(ways->frameCount(), 367u);

    // The loading screen's panel (1) holds its bar (2) at (55, 47), and
    // stands on the background.
    const auto loading = load("interface/loading");
    ASSERT_NE(loading, nullptr);
    ASSERT_GE(loading->frameCount(), 3u);
    const video::AtlasFrame& panel = loading->frames()[1];
    const video::AtlasFrame& bar = loading->frames()[2];
    EXPECT_GT(bar.width * bar.height, 0);
    EXPECT_GE(panel.width, 55 + bar.width);
    EXPECT_GE(panel.height, 47 + bar.height);
    EXPECT_LE(panel.width, 1366);
    EXPECT_LE(panel.height, 768);

    // The level-complete picture, from the localised package, fits the
    // narrowest target.
    EXPECT_EQ(data->find(velmara::String("localized/level_complette.png")), nullptr);
    const auto complete = load("localized/level_complette");
    ASSERT_NE(complete, nullptr);
    EXPECT_GT(complete->frames()[0].width * complete->frames()[0].height, 0);
    EXPECT_LE(complete->frames()[0].width, kRenderTargetMinWidth);
    EXPECT_LE(complete->frames()[0].height, kRenderTargetHeight);
}

TEST_F(DataSet, TheMenuMapLoadingAndStatisticsTextsAreAllInTheStringTable)
{
    ASSERT_TRUE(loadLocalizationStrings());
    std::vector<std::string> keys = {
        // Main menu and its greeting.
        "btn_play", "btn_settings", "btn_achivements", "btn_autors", "btn_exit", "wnd_exit_hndl", "wnd_exit_text",
        "menu_player_congrat",
        // Profile list and the new player's window.
        "wnd_userslist_hndl", "btn_newuser", "btn_deleteuser", "btn_renameuser", "btn_close", "wnd_dltuser_hndl",
        "wnd_dltuser_text", "wnd_newuser_hndl", "mb_btn_ok", "mb_btn_cancel",
        // World map.
        "btn_menu", "btn_start", "status_tooltip", "nextstatus_scres_tooltip", "lvl_tooltip", "lvl_tooltip_firstplay",
        "lvl_tooltip_replay",
        // Loading screen.
        "loading", "load_lvl_handle",
        // Statistics window.
        "wnd_statistics_hndl", "stat_points", "btn_replay", "btn_continue"};
    for (int status = 0; status <= 9; ++status)
        keys.push_back("status_" + std::to_string(status));
    for (int village = 1; village <= 16; ++village)
        keys.push_back((village < 10 ? "village0" : "village") + std::to_string(village) + "_name");
    loadLevelList();
    ASSERT_GT(g_levelList.count, 0u);
    for (uint32_t level = 1; level <= g_levelList.count; ++level)
        keys.push_back((level < 10 ? "lvl0" : "lvl") + std::to_string(level) + "_name");
    clearPathList(g_levelList);
    for (const std::string& key : keys)
        EXPECT_NE(g_strings->table.find(key.c_str()), nullptr) << key;
    // The greeting and the loading title fill in what the game knows.
    EXPECT_GE(localize("menu_player_congrat").find("%USER_NAME%"), 0);
    EXPECT_GE(localize("load_lvl_handle").find("%LEVEL_NUMBER%"), 0);
    EXPECT_GE(localize("load_lvl_handle").find("%LEVEL_NAME%"), 0);
    deleteStrings();
}

TEST_F(DataSet, TheWorkerAndItsShadowHaveEveryAnimationTheWorkerPlays)
{
    std::vector<std::string> names(std::begin(kWorkerAnimations), std::end(kWorkerAnimations));
    for (const char* base : kWorkerFacedAnimations)
        for (const char* facing : kFacings)
            names.push_back(std::string(base) + facing);
    for (const char* name : {"units/worker1", "units/worker_shadow1"}) {
        std::unique_ptr<video::TextureAtlas> atlas(video::TextureAtlas::load(name, nullptr));
        ASSERT_NE(atlas, nullptr) << name;
        for (const std::string& animation : names) {
            const video::AtlasAnimation* found = atlas->findAnimation(animation.c_str());
            ASSERT_NE(found, nullptr) << name << ": " << animation;
            ASSERT_GT(found->frameCount, 0u) << name << ": " << animation;
            for (uint32_t i = 0; i < found->frameCount; ++i)
                EXPECT_LT(found->frames()[i], atlas->frameCount()) << name << ": " << animation;
        }
    }
    // The walk and the work move: more than one picture each.
    std::unique_ptr<video::TextureAtlas> body(video::TextureAtlas::load("units/worker1", nullptr));
    for (const char* moving : {"walk_left", "walk_pain_up", "run_down", "run_troll_right", "chopping_up", "construct_left",
                               "construct_down_down", "fishing_right", "kirka_left", "final", "ask_help"}) {
        const video::AtlasAnimation* animation = body->findAnimation(moving);
        ASSERT_NE(animation, nullptr) << moving;
        const std::set<uint32_t> pictures(animation->frames(), animation->frames() + animation->frameCount);
        EXPECT_GT(pictures.size(), 1u) << moving;
    }

    // The worker itself in each state, facing and job: both sprites play
    // the name it chose, and that name is one of the list.
    std::set<std::string> seen;
    auto chosen = [&](LevelWorker& worker, const char* what) {
        EXPECT_STREQ(playing(worker.bodySprite), worker.animation.c_str()) << what;
        EXPECT_STREQ(playing(worker.shadowSprite), worker.animation.c_str()) << what;
        seen.insert(worker.animation);
    };
    auto* worker = new LevelWorker(200);
    LevelObject* palm = new Palm01(201);
    const std::pair<LevelObject*, uint32_t> jobs[] = {
        {palm, 1},
        {new LevelDryTree(202), 1},
        {new LevelStockade(203), 1},
        {new Lake(204), 1},
        {new LevelRock(205), 1},
        {new LevelStoneDam(206), 1},
        {new LevelTreeOfLove(207), 64},
        {palm, 1024},
        {palm, 2},
        {new LevelTemple(208), 512},
        {new LevelMarket(), 512},
        {new LevelBandit(209), 1},
        {palm, 0},
    };
    const IntPoint facings[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (const IntPoint& facing : facings) {
        worker->direction = facing;
        for (uint32_t state : {kWorkerIdle, kWorkerIdleWalking, kWorkerIdleSitting, kWorkerWalkingToJob,
                               kWorkerReturningHome, kWorkerCarryingHome, kWorkerCelebrating}) {
            worker->state = state;
            worker->chooseAnimation();
            chosen(*worker, "a state");
        }
        worker->sick = true;
        worker->state = kWorkerIdleWalking;
        worker->chooseAnimation();
        chosen(*worker, "walking sick");
        worker->sick = false;
        for (const auto& [target, bit] : jobs) {
            LevelJob job;
            job.target = target;
            job.actionBit = bit;
            worker->job.assign(job);
            worker->state = kWorkerWorking;
            worker->direction = facing;
            worker->chooseAnimation();
            chosen(*worker, "arriving at work");
            // While a build goes on the worker hammers low.
            if (bit == 2) {
                target->startAction(2);
                worker->updateWork(0.0f);
                chosen(*worker, "building");
                target->cancelAction();
            }
            worker->job.clear();
        }
    }
    // Waiting for rescue, cheering and calling for help.
    for (int i = 0; i < 60; ++i) {
        worker->state = kWorkerNew;
        worker->chooseAnimation();
        chosen(*worker, "waiting");
        worker->celebrate();
        chosen(*worker, "cheering");
    }
    worker->askHelp(true);
    chosen(*worker, "sick");
    EXPECT_EQ(worker->animation, "ask_help");

    for (const std::string& name : seen)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " is not in the list";
    for (const char* name : {"construct_down_left", "fishing_up", "kirka_right", "pray", "talk_down", "idle_head_up",
                             "idle_head_down", "idle_look", "idle_down", "thanks", "final", "walk_pain_left"})
        EXPECT_EQ(seen.count(name), 1u) << name << " was never played";
    delete worker;
    for (const auto& [target, bit] : jobs) {
        if (target != palm)
            target->release();
    }
    palm->release();
    EXPECT_EQ(LevelWorker::atlases().users(), 0u);
}

TEST_F(DataSet, EachDropContentHasItsOwnAnimation)
{
    std::unique_ptr<video::TextureAtlas> atlas(video::TextureAtlas::load("spring/drop", nullptr));
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->animationCount(), 14u);
    for (uint32_t n = 0; n < 14; ++n) {
        const video::AtlasAnimation* animation = atlas->animations()[n];
        EXPECT_STREQ(animation->name, kDropAnimations[n]) << n;
        EXPECT_GT(animation->frameCount, 1u) << n;
        // Each content its own pictures.
        for (uint32_t other = 0; other < n; ++other)
            EXPECT_NE(animation->frames()[0], atlas->animations()[other]->frames()[0]) << n << " " << other;
    }
    // The first five frames are the resources at rest, the drop labels'
    // icons.
    for (uint32_t n = 0; n < 5; ++n)
        EXPECT_EQ(atlas->animations()[n]->frames()[0], n);

    // A drop shows what it carries.
    const std::pair<uint32_t, uint32_t> resources[] = {{kResourceFood, 0}, {kResourceWood, 1}, {kResourceRock, 2},
                                                       {kResourceSandal, 3}, {kResourceMana, 4}};
    for (const auto& [resource, number] : resources) {
        DropContent content;
        content.amounts[resource] = 10;
        LevelDrop* drop = new LevelDrop(200, nullptr, content);
        EXPECT_STREQ(playing(&drop->sprite), kDropAnimations[number]) << resource;
        drop->release();
    }
    for (uint32_t kind = 1; kind <= 9; ++kind) {
        DropContent content;
        content.kind = kind;
        LevelDrop* drop = new LevelDrop(200, nullptr, content);
        EXPECT_STREQ(playing(&drop->sprite), kDropAnimations[kind + 4]) << kind;
        drop->release();
    }
}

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

#else

TEST(DataSet, BuiltWithThePackages)
{
    GTEST_SKIP() << "the packages are not part of this build";
}

#endif

} // namespace
