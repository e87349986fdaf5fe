// What the data set gives the tooltip and the dialog bubble: every key the
// level's tooltip choice asks for, the first level's dialog line by line,
// and the symbol glyphs of the tooltip's amounts font.
#include "engine/filesystem/PackageProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/input/Mouse.h"
#include "engine/video/DriverStub.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/PNGImageReader.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/Video.h"
#include "game/app/StringTable.h"
#include "game/level/ScenarioEvent.h"
#include "game/ui/DialogBubble.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace ruvo;
namespace filesystem = velmara::filesystem;
namespace video = velmara::video;

namespace {

#ifdef RUVO_DATA_DIR

class ShippedTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = std::make_unique<filesystem::PackageProvider>(velmara::String(RUVO_DATA_DIR "/data.dpak"));
        localization =
            std::make_unique<filesystem::PackageProvider>(velmara::String(RUVO_DATA_DIR "/localization.dpak"));
        filesystem::addProvider(data.get());
        filesystem::addProvider(localization.get());
        video::texturesmanager::registerImageReader(&png);
        video::g_driver = &driver;
        deleteStrings();
        g_strings = new StringTable("not found");
        ASSERT_TRUE(loadLocalizationStrings());
    }
    void TearDown() override
    {
        deleteStrings();
        video::FontCache::clear();
        video::g_driver = nullptr;
        video::texturesmanager::unregisterImageReader(&png);
        filesystem::removeAllProviders();
    }

    std::unique_ptr<filesystem::PackageProvider> data;
    std::unique_ptr<filesystem::PackageProvider> localization;
    video::PNGImageReader png;
    video::DriverStub driver;
};

TEST_F(ShippedTexts, EveryTooltipKeyOfTheLevelIsLocalised)
{
    for (const char* key : {"tooltip_build", "tooltip_repair", "tooltip_upgrade", "tooltip_destroy",
                            "tooltip_noplaces", "tooltip_tasksbar", "tooltip_cure", "tooltip_treeoflove",
                            "tooltip_waterpump", "tooltip_produces", "tooltip_hut", "tooltip_lake", "tooltip_rocks",
                            "tooltip_stockade", "tooltip_totem", "tooltip_drytree", "tooltip_tree"}) {
        SCOPED_TRACE(key);
        EXPECT_NE(g_strings->table.find(key), nullptr);
        EXPECT_FALSE(localize(key).empty());
    }
    // The hut's title counts its workers.
    EXPECT_GE(localize("tooltip_hut").find("%1"), 0);
}

TEST_F(ShippedTexts, TheFirstLevelsDialogRunsLineByLineAndEnds)
{
    createScenarioEvents();
    velmara::input::mouse::resetState();
    {
        DialogBubble bubble;
        bubble.show(velmara::String("lvl01_dlg01"), false);
        ASSERT_TRUE(bubble.isOpen());
        const int32_t speakers[] = {0, 1, 0, 1};
        for (int32_t line = 1; line <= 4; ++line) {
            SCOPED_TRACE(line);
            ASSERT_TRUE(bubble.isOpen());
            EXPECT_EQ(bubble.line, line);
            EXPECT_EQ(bubble.speaker, speakers[line - 1]);
            EXPECT_GT(bubble.text.length(), 10u);
            velmara::input::mouse::addButtonEvent(velmara::input::mouse::BUTTON_LEFT,
                                                  velmara::input::mouse::EVENT_PRESS);
            bubble.update(0.04f);
        }
        EXPECT_FALSE(bubble.isOpen());
        ASSERT_EQ(g_scenarioEvents->size(), 1u);
        EXPECT_STREQ((*g_scenarioEvents)[0].parameter.c_str(), "lvl01_dlg01");
        // The valley's dialogs have their first lines too.
        bubble.show(velmara::String("dolina01_dlg01"), true);
        EXPECT_TRUE(bubble.isOpen());
        bubble.close();
        bubble.show(velmara::String("dolina01_dlg02"), true);
        EXPECT_TRUE(bubble.isOpen());
    }
    velmara::input::mouse::resetState();
    deleteScenarioEvents();
}

TEST_F(ShippedTexts, TheAmountsFontDrawsSymbolsForTheResourceAndItemLetters)
{
    video::Font* font = video::FontCache::get("fonts/plain55_tooltip");
    ASSERT_NE(font, nullptr);
    const video::TextureAtlas* atlas = font->atlas();
    ASSERT_NE(atlas, nullptr);
    // Each symbol has a frame of the line's height, wider than the digits.
    for (char16_t c : std::u16string(u"RWFSMUabcdefghikm")) {
        SCOPED_TRACE(static_cast<char>(c));
        const uint16_t glyph = font->glyph(c);
        ASSERT_LT(glyph, atlas->frameCount());
        EXPECT_EQ(atlas->frames()[glyph].height, font->lineHeight());
        EXPECT_GT(font->advance(c), font->advance(u'0'));
    }
}

#endif

} // namespace
