// What the data set gives the tooltip and the dialog bubble: every key the
// level's tooltip choice asks for, the first level's dialog line by line,
// the symbol glyphs of the tooltip's amounts font, and the level start
// banner's caption on every target the game makes, the main bar's
// counters whole in their wells up to four digits, every task line of the
// campaign inside the task panel at its longest, and the achievement
// notice's header and every title inside their boxes.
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
#include "engine/ui/Text.h"
#include "engine/video/TextLabel.h"
#include "tests/support/RecordingRender2D.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/Profile.h"
#include "game/app/StringTable.h"
#include "game/level/Level.h"
#include "game/level/ScenarioEvent.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/LevelStartBanner.h"
#include "game/ui/MainBar.h"
#include "game/ui/AchievementNotices.h"
#include "game/ui/TaskPanel.h"
#include "game/ui/WindowFade.h"
#include "game/app/ReadWholeFile.h"
#include "game/level/LevelTask.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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
    for (const char* key : {"tooltip_build_hut", "tooltip_build_quarry", "tooltip_build_arable",
                            "tooltip_build_grove", "tooltip_build_ruvo", "tooltip_repair", "tooltip_upgrade", "tooltip_destroy",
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
            // The line fits the bubble's text box whole.
            int32_t height = 0;
            for (uint32_t start = 0; start < bubble.text.length() && height <= DialogBubble::kTextHeight;) {
                uint32_t next = start;
                EXPECT_LE(bubble.text.layoutLine(start, &next), DialogBubble::kTextWidth);
                height += bubble.text.lineStep();
                if (next <= start)
                    break;
                start = next;
            }
            EXPECT_LE(height, DialogBubble::kTextHeight);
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

TEST_F(ShippedTexts, TheStartBannersCaptionFitsOnTheNarrowestTarget)
{
    auto* banner = new LevelStartBanner();
    showWindow(true, 0.0f, false, banner);
    banner->update(0.0f, velmara::ui::NO_CURSOR);
    ASSERT_EQ(banner->children().size(), 1u);
    auto* caption = dynamic_cast<velmara::ui::Text*>(banner->children()[0]);
    ASSERT_NE(caption, nullptr);
    velmara::video::TextLabel& label = caption->label;
    ASSERT_GT(label.length(), 30u) << "the shipped caption";

    // Every line fits its box whole: no glyph is cut at the box's sides.
    int32_t lines = 0;
    for (uint32_t start = 0; start < label.length() && lines < 10; ++lines) {
        uint32_t next = start;
        EXPECT_LE(label.layoutLine(start, &next), caption->size.width) << "line " << lines;
        if (next <= start)
            break;
        start = next;
    }
    EXPECT_GE(lines, 2) << "the caption wraps on the narrowest target";
    ASSERT_GT(label.glyphCount(), 0u);
    EXPECT_LE(label.maxY(), caption->size.height);

    // The banner is centred on the target: whatever its width, the glyphs
    // lie inside it.
    const int32_t left = caption->position.x + label.minX();
    const int32_t right = caption->position.x + label.maxX();
    for (int32_t width = kRenderTargetMinWidth; width <= kRenderTargetMaxWidth; width += 2) {
        const int32_t bannerX = (width - banner->size.width) / 2;
        ASSERT_GE(bannerX + left, 0) << "target " << width;
        ASSERT_LE(bannerX + right, width) << "target " << width;
    }
    banner->release();
}

// The dark wells of the counters on the main bar's picture
// (data/art/data/interface/ingame/mainbar.svg), in counter order: rock,
// wood, food, sandal, mana, workers.
struct Well {
    int32_t left;
    int32_t right;
};
constexpr Well kCounterWells[MainBar::kCounterCount] = {{477, 557}, {357, 437}, {232, 312},
                                                         {607, 687}, {732, 812}, {852, 902}};

// The counter's glyphs lie in its well, and none of them is cut.
void expectWhole(const MainBar& bar, uint32_t counter)
{
    velmara::video::TextLabel& label = *bar.counters[counter];
    label.rebuild();
    const std::string text = bar.counterText(counter).c_str();
    SCOPED_TRACE("counter " + std::to_string(counter) + " \"" + text + "\"");
    ASSERT_NE(label.font(), nullptr);
    EXPECT_EQ(label.glyphCount(), label.length());
    EXPECT_EQ(label.maxX() - label.minX(), label.layoutLine(0, nullptr));
    EXPECT_GE(label.x() + label.minX(), kCounterWells[counter].left);
    EXPECT_LE(label.x() + label.maxX(), kCounterWells[counter].right);
    // The well is 48 high from y 12.
    EXPECT_GE(label.y() + label.minY(), 12);
    EXPECT_LE(label.y() + label.maxY(), 60);
}

TEST_F(ShippedTexts, TheMainBarsCountersShowFourDigitsWholeInTheirWells)
{
    velmara::test::RecordingRender2D render;
    Level level;
    level.playTime = 100.0f;
    level.timeLeft = 100.0f;
    g_level = &level;
    auto* bar = new MainBar();
    ASSERT_EQ(bar->position.x, 0);

    // The five stock counters through the level, with the widest value.
    for (uint32_t i = 0; i < Level::kStockCount; ++i)
        level.stock[i] = 9999;
    level.stockChanged = true;
    bar->updateFromLevel(0.04f, velmara::ui::NO_CURSOR);
    bar->draw();
    for (uint32_t i = 0; i < Level::kStockCount; ++i) {
        EXPECT_EQ(bar->counterText(i), "9 999");
        expectWhole(*bar, i);
    }

    // Every counter with every widest four-digit text of any digit widths,
    // and the small counts stay in the large font.
    for (uint32_t i = 0; i < MainBar::kCounterCount; ++i) {
        for (unsigned first = 1; first <= 9; ++first) {
            for (unsigned rest = 0; rest <= 9; ++rest) {
                bar->counters[i]->setText(formatNumber(first * 1000 + rest * 111));
                bar->fitCounter(i);
                expectWhole(*bar, i);
            }
        }
        bar->counters[i]->setText(formatNumber(8));
        bar->fitCounter(i);
        expectWhole(*bar, i);
        EXPECT_EQ(bar->counters[i]->font(), velmara::video::FontCache::get("fonts/plain55_mainbar"));
    }
    bar->release();
    g_level = nullptr;
}

TEST_F(ShippedTexts, EveryTaskLineOfTheCampaignFitsThePanelAtItsLongest)
{
    velmara::test::RecordingRender2D render;
    auto* panel = new TaskPanel();
    panel->alignment = 0;
    panel->setPosition({0, 0});
    const int32_t right = panel->size.width - 16;
    Level level;
    g_level = &level;
    for (unsigned number = 1; number <= 3; ++number) {
        char name[8], path[32];
        std::snprintf(name, sizeof(name), "lvl%02u", number);
        std::snprintf(path, sizeof(path), "levels/%s.xml", name);
        std::vector<char> text;
        ASSERT_TRUE(readWhole(filesystem::findFile(velmara::String(path)), text)) << path;
        pugi::xml_document document;
        ASSERT_TRUE(document.load_buffer(text.data(), text.size()));
        level.name.assign(name);
        unsigned line = 0;
        for (pugi::xml_node task : document.child("level").child("tasks").children())
            level.tasks[line++].load(task);
        ASSERT_EQ(line, 3u) << name;
        // Every value on the way to the goal: the half-done suffix and the
        // widest count left.
        for (unsigned i = 0; i < line; ++i) {
            LevelTask& task = level.tasks[i];
            for (uint32_t progress = 0; progress <= task.count; ++progress) {
                task.progress = progress;
                task.changed = true;
                panel->update(0.0f);
                panel->draw();
                const TaskLine& shown = *panel->lines[i];
                ASSERT_GT(shown.text.glyphCount(), 0u) << name << " task " << i + 1;
                EXPECT_LE(shown.text.x() + shown.text.minX() + shown.text.layoutLine(0, nullptr), right)
                    << name << " task " << i + 1 << " at " << progress << " of " << task.count;
            }
        }
    }
    g_level = nullptr;
    panel->release();
}

TEST_F(ShippedTexts, TheAchievementNoticeShowsItsHeaderAndEveryTitleWhole)
{
    velmara::test::RecordingRender2D render;
    AchievementNotice notice;
    for (uint32_t id = 1; id <= Profile::kAchievementCount; ++id) {
        notice.start(id, 0);
        for (const video::TextLabel* label : {&notice.header, &notice.title}) {
            // Letters past the box are cut off where it ends.
            ASSERT_GT(label->glyphCount(), 0u) << "achievement " << id;
            EXPECT_LE(label->layoutLine(0, nullptr), label->boxWidth())
                << "achievement " << id << (label == &notice.header ? " header" : " title");
        }
    }
}

#endif

} // namespace
