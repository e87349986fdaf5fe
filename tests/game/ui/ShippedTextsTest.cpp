// What the data set gives the tooltip, the dialog bubble and the level's
// panels: every key the level's tooltip choice asks for, every dialog the
// game opens line by line and whole in the bubble, none of its lines nor
// the start hint asking for a click the game does not take, the symbol
// glyphs of the tooltip's amounts font, and the level start banner's
// caption on every target the game makes, the main bar's counters whole in
// their wells up to four digits, every task line of every level on the task
// panel's parchment at every progress, every trade card's texts on its
// card, and the achievement notice's header and every title inside their
// boxes.
#include "engine/filesystem/PackageProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/input/Mouse.h"
#include "engine/ui/Text.h"
#include "engine/video/DriverStub.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/PNGImageReader.h"
#include "engine/video/TextLabel.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/Video.h"
#include "game/app/FileList.h"
#include "game/app/GameSettings.h"
#include "game/app/Profile.h"
#include "game/app/ReadWholeFile.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/Settings.h"
#include "game/app/StringTable.h"
#include "game/level/CursorState.h"
#include "game/level/Level.h"
#include "game/level/LevelBuildingShopping.h"
#include "game/level/LevelTask.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/ScenarioEvent.h"
#include "game/ui/AchievementNotices.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/LevelStartBanner.h"
#include "game/ui/MainBar.h"
#include "game/ui/TaskPanel.h"
#include "game/ui/TradePanel.h"
#include "game/ui/WindowFade.h"
#include "game/ui/WorldMap.h"
#include "tests/game/ui/ScreenWindowsFixture.h"
#include "tests/game/ui/TextFit.h"
#include "tests/support/ContrastRatio.h"
#include "tests/support/RecordingRender2D.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace ruvo;
namespace filesystem = velmara::filesystem;
namespace video = velmara::video;

namespace {

#ifdef RUVO_DATA_DIR

// A level file of the data set, parsed.
pugi::xml_document levelFile(const char* path)
{
    pugi::xml_document document;
    std::vector<char> text;
    EXPECT_TRUE(readWhole(filesystem::findFile(velmara::String(path)), text)) << path;
    EXPECT_TRUE(document.load_buffer(text.data(), text.size())) << path;
    return document;
}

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
        loadLevelList();
        ink.load();
    }
    void TearDown() override
    {
        g_levelList.count = 0;
        deleteStrings();
        video::FontCache::clear();
        video::g_driver = nullptr;
        video::texturesmanager::unregisterImageReader(&png);
        filesystem::removeAllProviders();
    }

    void expectNoFaults()
    {
        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;
        faults.clear();
    }

    std::unique_ptr<filesystem::PackageProvider> data;
    std::unique_ptr<filesystem::PackageProvider> localization;
    video::PNGImageReader png;
    video::DriverStub driver;
    test::FontInk ink;
    std::set<std::string> faults;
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

// The dialogs the game opens: each listed level's opening and those of its
// scripts, the world map's as each level opens and the valley's.
struct OpenedDialog {
    std::string key;
    bool twoSided;
};
std::vector<OpenedDialog> openedDialogs()
{
    std::vector<OpenedDialog> dialogs;
    for (uint32_t i = 0; i < g_levelList.count; ++i) {
        const pugi::xml_document document = levelFile(g_levelList.entries[i].c_str());
        const pugi::xml_node level = document.child("level");
        if (const char* id = level.child("dialogs").child("startup").attribute("id").value(); *id != 0)
            dialogs.push_back({id, false});
        for (pugi::xpath_node action : level.select_nodes("scripts//action[@type='start_dialog']"))
            dialogs.push_back({action.node().attribute("params").value(), false});
    }
    for (uint32_t n = 1; n <= WorldMap::kLevels; ++n) {
        char key[24];
        std::snprintf(key, sizeof(key), "map%02u_dlg01", n);
        if (DialogBubble::findSpeakerKey(key, 1) != DialogBubble::kSpeakerCount)
            dialogs.push_back({key, true});
    }
    dialogs.push_back({"dolina01_dlg01", true});
    dialogs.push_back({"dolina01_dlg02", true});
    return dialogs;
}

// Every key of the strings that is a dialog's line: "<dialog>_NN_<speaker>".
std::set<std::string> dialogLineKeys()
{
    std::set<std::string> keys;
    for (unsigned bucket = 0; bucket < velmara::NameTable::kBucketCount; ++bucket) {
        for (const velmara::NameTable::Node* node = g_strings->table.head(bucket); node != nullptr;
             node = node->next) {
            const std::string key = node->key;
            for (const char* speaker : DialogBubble::kSpeakers) {
                const std::string tail = std::string("_") + speaker;
                const size_t at = key.size() - std::min(key.size(), tail.size());
                if (key.size() > tail.size() + 4 && key.compare(at, tail.size(), tail) == 0 &&
                    key[at - 3] == '_' && std::isdigit(static_cast<unsigned char>(key[at - 2])) &&
                    std::isdigit(static_cast<unsigned char>(key[at - 1])))
                    keys.insert(key);
            }
        }
    }
    return keys;
}

// Each dialog opens, goes on line by line at each click and ends; every
// line shown lies whole in the bubble's text box in its font, and no line
// of the strings is left that no dialog reaches.
TEST_F(ShippedTexts, EveryDialogOfTheGameRunsLineByLineAndEachLineLiesWholeInTheBubble)
{
    createScenarioEvents();
    velmara::input::mouse::resetState();
    std::set<std::string> unread = dialogLineKeys();
    ASSERT_GT(unread.size(), g_levelList.count);
    const std::vector<OpenedDialog> dialogs = openedDialogs();
    ASSERT_GT(dialogs.size(), g_levelList.count / 2);
    {
        DialogBubble bubble;
        for (const OpenedDialog& dialog : dialogs) {
            SCOPED_TRACE(dialog.key);
            bubble.show(velmara::String(dialog.key.c_str()), dialog.twoSided);
            ASSERT_TRUE(bubble.isOpen());
            for (int32_t line = 1; bubble.isOpen() && line <= 99; ++line) {
                ASSERT_EQ(bubble.line, line);
                const std::string key =
                    DialogBubble::lineKey(dialog.key.c_str(), line, uint32_t(bubble.speaker)).c_str();
                unread.erase(key);
                EXPECT_GT(bubble.text.length(), 0u) << key;
                EXPECT_EQ(bubble.text.boxWidth(), DialogBubble::kTextWidth);
                EXPECT_EQ(bubble.text.boxHeight(), DialogBubble::kTextHeight);
                test::checkLabel(bubble.text, ink, key, faults);
                velmara::input::mouse::addButtonEvent(velmara::input::mouse::BUTTON_LEFT,
                                                      velmara::input::mouse::EVENT_PRESS);
                bubble.update(0.04f);
            }
            EXPECT_FALSE(bubble.isOpen());
            ASSERT_FALSE(g_scenarioEvents->empty());
            EXPECT_STREQ(g_scenarioEvents->back().parameter.c_str(), dialog.key.c_str());
        }
    }
    for (const std::string& key : unread)
        ADD_FAILURE() << key << ": a line no dialog reaches";
    expectNoFaults();
    velmara::input::mouse::resetState();
    deleteScenarioEvents();
}

// What the dialogs and the level's start hint tell the player to click
// holds: the whole picture of a palm or a building takes the click, so no
// sentence names a part of one to click at; and while a line is shown a
// click only brings the next, so a sentence of a line, wherever its click
// stands, speaks of one only for a time to come, opening on when, if or
// once.
TEST_F(ShippedTexts, EveryDialogLineAndTheStartHintAskOnlyForClicksTheGameTakes)
{
    std::vector<std::pair<std::string, bool>> texts;  // the key, spoken in a dialog
    for (const std::string& key : dialogLineKeys())
        texts.emplace_back(key, true);
    texts.emplace_back("start_level", false);
    ASSERT_GT(texts.size(), g_levelList.count);
    for (const auto& [key, spoken] : texts) {
        std::string text = localize(key.c_str()).c_str();
        ASSERT_FALSE(text.empty()) << key;
        for (size_t start = 0; start < text.size();) {
            const size_t end = std::min(text.find_first_of(".!?", start), text.size());
            std::vector<std::string> words(1);
            for (size_t i = start; i < end; ++i) {
                if (std::isalpha(static_cast<unsigned char>(text[i])))
                    words.back().push_back(char(std::tolower(static_cast<unsigned char>(text[i]))));
                else if (!words.back().empty())
                    words.emplace_back();
            }
            const std::string sentence = text.substr(start, end - start);
            start = end + 1;
            if (std::find(words.begin(), words.end(), "click") == words.end())
                continue;
            for (const char* part : {"foot", "base", "middle", "centre", "center", "top", "edge"}) {
                EXPECT_EQ(std::find(words.begin(), words.end(), part), words.end())
                    << key << ": \"" << sentence << "\" names the " << part << " to click";
            }
            const bool later = words.front() == "when" || words.front() == "if" || words.front() == "once";
            EXPECT_FALSE(spoken && !later) << key << ": \"" << sentence << "\" asks for a click now";
        }
    }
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

// The parchment of the task panel's picture
// (data/art/data/interface/ingame/taskpanel.svg) ends at x 404 inside its
// dark edge; a line keeps a margin from it.
constexpr int32_t kParchmentRight = 404;
constexpr int32_t kTextMargin = 8;

// Every task of every level of the game's list, at every value on the way
// to its goal (the half-done suffix, the widest count left), lies on the
// parchment with a margin to spare.
TEST_F(ShippedTexts, EveryTaskLineOfEveryLevelLiesOnThePanelAtEveryProgress)
{
    velmara::test::RecordingRender2D render;
    auto* panel = new TaskPanel();
    panel->alignment = 0;
    panel->setPosition({0, 0});
    Level level;
    g_level = &level;
    ASSERT_GT(g_levelList.count, 0u);
    for (uint32_t number = 0; number < g_levelList.count; ++number) {
        const pugi::xml_document document = levelFile(g_levelList.entries[number].c_str());
        level.name.assign(document.child("level").attribute("name").value());
        ASSERT_FALSE(level.name.empty()) << g_levelList.entries[number].c_str();
        unsigned line = 0;
        for (pugi::xml_node task : document.child("level").child("tasks").children())
            level.tasks[line++].load(task);
        ASSERT_GT(line, 0u) << level.name.c_str();
        for (unsigned i = 0; i < line; ++i) {
            LevelTask& task = level.tasks[i];
            const std::string where = std::string(level.name.c_str()) + " task " + std::to_string(i + 1);
            int32_t widest = INT32_MIN;
            std::string longest;
            for (uint32_t progress = 0; progress <= task.count; ++progress) {
                task.progress = progress;
                task.changed = true;
                panel->update(0.0f);
                panel->draw();
                const velmara::video::TextLabel& text = panel->lines[i]->text;
                ASSERT_GT(text.glyphCount(), 0u) << where << " at " << progress;
                EXPECT_EQ(std::u16string(text.text()).find(u'%'), std::u16string::npos) << where;
                if (text.x() + text.maxX() > widest) {
                    widest = text.x() + text.maxX();
                    longest = test::labelText(text);
                }
            }
            EXPECT_LE(widest, kParchmentRight - kTextMargin) << where << " \"" << longest << "\"";
        }
        for (LevelTask& task : level.tasks)
            task = LevelTask();
    }
    g_level = nullptr;
    panel->release();
}

// Where a sprite's frame lies on the screen.
struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
Rect drawnFrame(const video::Sprite& sprite)
{
    const video::AtlasFrame* frame = sprite.currentFrame();
    if (frame == nullptr)
        return Rect{0, 0, 0, 0};
    const int32_t left = int32_t(sprite.x) + frame->offsetX;
    const int32_t top = int32_t(sprite.y) + frame->offsetY;
    return Rect{left, top, left + frame->width, top + frame->height};
}

// Whether the round button drawn in that frame covers a pixel of the
// rectangle: the nearest point of the rectangle to the button's middle
// lies inside its rim.
bool coversRect(const Rect& button, const Rect& area)
{
    const int32_t radius = (button.right - button.left) / 2;
    const int32_t cx = (button.left + button.right) / 2;
    const int32_t cy = (button.top + button.bottom) / 2;
    const int64_t dx = std::clamp(cx, area.left, area.right) - cx;
    const int64_t dy = std::clamp(cy, area.top, area.bottom) - cy;
    return dx * dx + dy * dy < int64_t(radius) * radius;
}

// The trade card's picture (data/art/data/interface/ingame/box.svg): the
// cream field inside its wood, split down the middle by a dashed line; and
// its title piece (boxtop.svg), light grey under the offer's tint.
constexpr int32_t kCardWood = 6;
constexpr uint32_t kCardCream = 0xFFF1E2B8u;
constexpr int32_t kPieceEdge = 2;
constexpr uint32_t kPieceGrey = 0xF4;
constexpr int32_t kCardMargin = 4;
constexpr int32_t kPieceMargin = 2;

// Every card of every shop the listed levels place, for each offer on its
// ring, with a stock short of every price and with one that covers them:
// the title lies whole on its piece and reads on its tint, each amount
// lies whole on its half of the cream field and reads on it.
TEST_F(ShippedTexts, EveryTradeCardOfTheLevelsShowsItsTextsWholeAndReadable)
{
    const auto savedBalance = g_balance;
    ASSERT_TRUE(Settings::load());
    velmara::test::RecordingRender2D render;
    CursorState cursor;
    g_cursorState = &cursor;
    auto panel = std::make_unique<TradePanel>();
    uint32_t cards = 0;
    for (uint32_t number = 0; number < g_levelList.count; ++number) {
        Level level;
        ASSERT_TRUE(level.load(g_levelList.entries[number])) << g_levelList.entries[number].c_str();
        g_level = &level;
        for (LevelObject* object : level.objects) {
            auto* shop = dynamic_cast<LevelBuildingShopping*>(object);
            if (shop == nullptr)
                continue;
            for (uint32_t stock : {0u, 100000u}) {
                std::fill(std::begin(level.stock), std::end(level.stock), stock);
                panel->close();
                panel->open(shop);
                panel->update(TradePanel::kOpenDelay);
                for (TradePanel::TradeOffer& offer : panel->offers) {
                    if (offer.bit == 0)
                        continue;
                    cursor.x = int32_t(offer.disc.x);
                    cursor.y = int32_t(offer.disc.y);
                    panel->update(0.0f);
                    ASSERT_EQ(panel->hoveredOffer, &offer);
                    ++cards;
                    const std::string where = std::string(level.name.c_str()) + " offer " +
                                              std::to_string(offer.bit) + " at stock " + std::to_string(stock);
                    const Rect piece = drawnFrame(panel->boxTop);
                    const Rect card = drawnFrame(panel->box);
                    const int32_t middle = (card.left + card.right) / 2;
                    struct Part {
                        const video::TextLabel& label;
                        Rect on;
                        int32_t margin;
                        uint32_t ground;
                    } parts[] = {
                        {panel->title,
                         {piece.left + kPieceEdge, piece.top + kPieceEdge, piece.right - kPieceEdge, piece.bottom},
                         kPieceMargin, 0},
                        {panel->paidLabel,
                         {card.left + kCardWood, card.top + kCardWood, middle, card.bottom - kCardWood}, kCardMargin,
                         kCardCream},
                        {panel->receivedLabel,
                         {middle, card.top + kCardWood, card.right - kCardWood, card.bottom - kCardWood}, kCardMargin,
                         kCardCream},
                    };
                    uint32_t tint = panel->boxTop.color;
                    video::modulateColor(tint, kPieceGrey);
                    parts[0].ground = tint;
                    for (const Part& part : parts) {
                        const test::Extent ink = test::checkLabel(part.label, this->ink, where, faults);
                        const std::string text = where + " \"" + test::labelText(part.label) + "\"";
                        EXPECT_GE(part.label.x() + ink.left, part.on.left + part.margin) << text;
                        EXPECT_LE(part.label.x() + ink.right, part.on.right - part.margin) << text;
                        EXPECT_GE(part.label.y() + ink.top, part.on.top + part.margin) << text;
                        EXPECT_LE(part.label.y() + ink.bottom, part.on.bottom - part.margin) << text;
                        EXPECT_GE(velmara::test::contrastRatio(part.label.color(), part.ground), 4.5) << text;
                        // The offers' round buttons, drawn after the card,
                        // cover none of its letters.
                        const Rect letters{part.label.x() + ink.left, part.label.y() + ink.top,
                                           part.label.x() + ink.right, part.label.y() + ink.bottom};
                        for (const TradePanel::TradeOffer& other : panel->offers) {
                            if (other.bit != 0) {
                                EXPECT_FALSE(coversRect(drawnFrame(other.frame), letters))
                                    << text << " under the button of offer " << other.bit;
                            }
                        }
                    }
                }
            }
        }
        panel->close();
        g_level = nullptr;
    }
    EXPECT_GT(cards, 0u);
    expectNoFaults();
    panel.reset();
    g_cursorState = nullptr;
    releaseObjectAtlases();
    g_balance = savedBalance;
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
