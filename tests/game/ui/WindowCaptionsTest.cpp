// Every caption of the game's windows in the shipped fonts and strings, on
// the narrowest and the widest target the game makes. Each window is built
// and opened as a player meets it (the questions through the buttons that
// ask them), drawn, and its widget tree walked: every text widget's label
// and every button's caption is laid out in its own box as the label lays
// it out, and must keep each line whole inside the box, break no word,
// stay inside its parent's box and on the target. Labels the windows draw
// outside any tree (counters, village names, tooltips) must fit their own
// boxes too, and a question asked from a menu must leave none of the menu
// showing beside it. New windows built of the same parts are covered by
// adding them to a list here, not by listing their texts.
#include "tests/game/ui/MenuScreenFixture.h"

#include "engine/filesystem/File.h"
#include "engine/ui/Button.h"
#include "engine/ui/Drawing.h"
#include "engine/ui/Text.h"
#include "engine/ui/Window.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/ImageInfo.h"
#include "engine/video/LockedLevels.h"
#include "engine/video/PNGImageReader.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/TextLabel.h"
#include "engine/video/Video.h"
#include "game/app/GameApp.h"
#include "game/app/ReadWholeFile.h"
#include "game/level/Level.h"
#include "game/ui/CreditsScreen.h"
#include "game/ui/InGameMenu.h"
#include "game/ui/LevelStartBanner.h"
#include "game/ui/LevelStatisticsWindow.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/MainBar.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/PauseBanner.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/TaskPanel.h"
#include "game/ui/Tooltip.h"
#include "game/ui/WindowFade.h"
#include "game/ui/WorldMap.h"
#include "game/ui/WorldMapParts.h"
#include "tests/game/ui/ScreenWindowsFixture.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using namespace ruvo;
using velmara::ui::Point;
using velmara::ui::Size;
using velmara::ui::Widget;
using velmara::video::TextLabel;

namespace {

constexpr float kFrame = 0.04f;
constexpr int32_t kTargetWidths[] = {kRenderTargetMinWidth, kRenderTargetMaxWidth};

// The rows of each glyph frame of the shipped fonts that hold ink: a line
// is as tall as its font, with room above for the accents of capitals and
// below for descenders, and only a cut through ink shows.
class FontInk {
public:
    struct Band {
        int32_t top = INT32_MAX;
        int32_t bottom = INT32_MIN;  // exclusive
    };

    // Every font the windows use, read from its picture in the packages.
    void load()
    {
        m_bands.clear();
        for (const char* name : {"plain32bold", "plain38_context", "plain40_tooltip", "plain55_tooltip",
                                 "plain55_mainbar", "plain40b_ui", "plain55b_ui", "plain56b_menu", "title20_ui",
                                 "title64_ui", "title75_ui"}) {
            const std::string path = std::string("fonts/") + name;
            velmara::video::Font* font = velmara::video::FontCache::get(path.c_str());
            ASSERT_NE(font, nullptr) << path;
            readBands(font, velmara::String((path + ".png").c_str()));
        }
    }

    // The ink of the characters of the label, from the top of its line.
    Band inkOf(const TextLabel& label) const
    {
        Band band;
        const auto found = m_bands.find(label.font());
        if (found == m_bands.end()) {
            // A font not read: its whole line counts.
            return Band{0, label.font()->lineHeight()};
        }
        for (uint32_t i = 0; i < label.length(); ++i) {
            const uint16_t glyph = label.font()->glyph(label.text()[i]);
            if (glyph >= found->second.size())
                continue;
            band.top = std::min(band.top, found->second[glyph].top);
            band.bottom = std::max(band.bottom, found->second[glyph].bottom);
        }
        return band;
    }

private:
    void readBands(velmara::video::Font* font, const velmara::String& path)
    {
        const velmara::video::TextureAtlas* atlas = font->atlas();
        ASSERT_NE(atlas, nullptr) << path.c_str();
        velmara::filesystem::File* file = velmara::filesystem::findFile(path);
        ASSERT_NE(file, nullptr) << path.c_str();
        ASSERT_TRUE(file->isOpen() || file->open());
        velmara::video::ImageInfo info;
        ASSERT_TRUE(m_png.open(file, info)) << path.c_str();
        ASSERT_EQ(info.format, velmara::video::Format::A8R8G8B8) << path.c_str();
        std::vector<uint8_t> pixels(size_t(info.width) * size_t(info.height) * 4);
        const velmara::video::LockedLevels::Entry level{pixels.data(), uint32_t(info.width) * 4, 0};
        m_png.read(file, info, &level, 1);
        file->close();
        std::vector<Band>& bands = m_bands[font];
        bands.resize(atlas->frameCount());
        for (uint32_t f = 0; f < atlas->frameCount(); ++f) {
            const velmara::video::AtlasFrame& frame = atlas->frames()[f];
            for (int32_t y = frame.top; y < frame.bottom; ++y) {
                for (int32_t x = frame.left; x < frame.right; ++x) {
                    // Faint edge pixels of the antialiasing are no ink.
                    if (pixels[(size_t(y) * size_t(info.width) + size_t(x)) * 4 + 3] > 48) {
                        bands[f].top = std::min(bands[f].top, y - frame.top);
                        bands[f].bottom = std::max(bands[f].bottom, y - frame.top + 1);
                    }
                }
            }
        }
    }

    velmara::video::PNGImageReader m_png;
    std::map<const velmara::video::Font*, std::vector<Band>> m_bands;
};

// Read again by each test: the font cache starts empty each time.
FontInk g_ink;

// Where the laid-out text lies in its box, before any cut.
struct Extent {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

std::string numbers(int32_t a, int32_t b)
{
    return std::to_string(a) + ".." + std::to_string(b);
}

// Lays the label out line by line as TextLabel::rebuild places it and adds
// a fault for every line or word the box cuts.
Extent checkLabel(const TextLabel& label, const std::string& where, std::set<std::string>& faults)
{
    Extent extent;
    const char16_t* text = label.text();
    if (text == nullptr || label.length() == 0 || label.font() == nullptr)
        return extent;
    const std::string named = where + " \"" + test::labelText(label) + "\"";
    const int32_t width = label.boxWidth();
    const int32_t height = label.boxHeight();
    const bool boundedX = width < TextLabel::kUnboundedBox;
    const bool boundedY = height < TextLabel::kUnboundedBox;

    // A word wider than the box is broken inside it, a letter or two a line.
    if (label.wordWrap() && boundedX) {
        for (uint32_t i = 0; i < label.length(); ++i) {
            if (text[i] <= u' ' || (i > 0 && text[i - 1] > u' '))
                continue;
            const int32_t word = label.measureWord(i, nullptr);
            if (word > width)
                faults.insert(named + ": a word " + std::to_string(word) + " wide breaks in a box " +
                              std::to_string(width) + " wide");
        }
    }

    std::vector<int32_t> lines;
    for (uint32_t start = 0; start < label.length() && text[start] != 0;) {
        uint32_t next = start;
        lines.push_back(label.layoutLine(start, &next));
        if (next <= start)
            break;
        start = next;
    }
    const int32_t lineHeight = label.font()->lineHeight();
    const int32_t textHeight = (int32_t(lines.size()) - 1) * label.lineStep() + lineHeight;
    int32_t top = label.textOffsetY();
    const uint32_t alignment = label.alignment();
    if (boundedY && (alignment & TextLabel::kAlignBottom))
        top += height - textHeight;
    else if (boundedY && (alignment & TextLabel::kAlignMiddle))
        top += (height - textHeight) / 2;
    // From the ink of the first line to that of the last.
    const FontInk::Band ink = g_ink.inkOf(label);
    if (ink.top > ink.bottom)
        return extent;  // blanks only
    extent.top = top + ink.top;
    extent.bottom = top + textHeight - lineHeight + ink.bottom;
    if (boundedY && (extent.top < 0 || extent.bottom > height))
        faults.insert(named + ": " + std::to_string(lines.size()) + " lines of ink span " +
                      numbers(extent.top, extent.bottom) + " in a box " + std::to_string(height) + " high");

    extent.left = INT32_MAX;
    extent.right = INT32_MIN;
    for (size_t k = 0; k < lines.size(); ++k) {
        int32_t x = label.textOffsetX();
        if (alignment & TextLabel::kAlignLeft)
            x = 0;
        else if (boundedX && (alignment & TextLabel::kAlignRight))
            x = width - lines[k];
        else if (boundedX && (alignment & TextLabel::kAlignCenter))
            x = (width - lines[k]) / 2;
        extent.left = std::min(extent.left, x);
        extent.right = std::max(extent.right, x + lines[k]);
        if (boundedX && (x < 0 || x + lines[k] > width))
            faults.insert(named + ": line " + std::to_string(k + 1) + " spans " + numbers(x, x + lines[k]) +
                          " in a box " + std::to_string(width) + " wide");
    }
    return extent;
}

std::string partName(const Widget& widget)
{
    if (!widget.name.empty())
        return widget.name.c_str();
    return typeid(widget).name();
}

// Every shown text and button caption under widget, against its own box,
// its parent's box and the target.
void checkTree(const Widget& widget, const std::string& path, Size target, std::set<std::string>& faults)
{
    if (!widget.isVisible())
        return;
    const std::string here = path + "/" + partName(widget);
    const TextLabel* label = nullptr;
    if (const auto* text = dynamic_cast<const velmara::ui::Text*>(&widget))
        label = &text->label;
    else if (const auto* button = dynamic_cast<const velmara::ui::Button*>(&widget))
        label = button->caption;
    if (label != nullptr && label->length() > 0) {
        const Extent extent = checkLabel(*label, here, faults);
        // The text, wherever its box lies, stays on its parent: a caption
        // beside its window's picture shows on the scene behind.
        const Widget* parent = widget.parent();
        const Point in{widget.position.x + extent.left, widget.position.y + extent.top};
        const Point out{widget.position.x + extent.right, widget.position.y + extent.bottom};
        if (parent != nullptr && parent->size.width > 0 && parent->size.height > 0 &&
            (in.x < 0 || in.y < 0 || out.x > parent->size.width || out.y > parent->size.height))
            faults.insert(here + ": the text lies at " + numbers(in.x, out.x) + " x " + numbers(in.y, out.y) +
                          " off its parent's " + std::to_string(parent->size.width) + " x " +
                          std::to_string(parent->size.height));
        const Point at = widget.getAbsolutePosition();
        if (at.x + extent.left < 0 || at.x + extent.right > target.width || at.y + extent.top < 0 ||
            at.y + extent.bottom > target.height)
            faults.insert(here + ": the text lies at " + numbers(at.x + extent.left, at.x + extent.right) + " x " +
                          numbers(at.y + extent.top, at.y + extent.bottom) + " off the target " +
                          std::to_string(target.width) + " x " + std::to_string(target.height));
    }
    for (const Widget* child : widget.children())
        checkTree(*child, here, target, faults);
}

class WindowCaptions : public menutest::MenuScreen {
protected:
    void SetUp() override
    {
        MenuScreen::SetUp();
        savedBackBuffer[0] = velmara::video::g_backBufferSize[0];
        savedBackBuffer[1] = velmara::video::g_backBufferSize[1];
        g_messageBox = new MessageBoxA();
        g_messageBox->fade(false, 0.0f);
        g_settingsMenu = new SettingsMenu();
        g_settingsMenu->fade(false, 0.0f);
        g_ink.load();
    }
    void TearDown() override
    {
        velmara::releaseReference(g_settingsMenu);
        velmara::releaseReference(g_messageBox);
        velmara::video::g_backBufferSize[0] = savedBackBuffer[0];
        velmara::video::g_backBufferSize[1] = savedBackBuffer[1];
        MenuScreen::TearDown();
    }

    void useTarget(int32_t width)
    {
        g_renderTargetWidth = width;
        g_renderTargetHeight = kRenderTargetHeight;
        velmara::video::g_backBufferSize[0] = width;
        velmara::video::g_backBufferSize[1] = kRenderTargetHeight;
        target = Size{width, kRenderTargetHeight};
    }

    // Draws what draw shows and checks the windows' trees and every label
    // drawn; the faults are named after what.
    template <typename Draw>
    void check(const std::string& what, std::initializer_list<const Widget*> windows, Draw draw)
    {
        test::ScreenRecorder render;
        draw();
        const std::string prefix = std::to_string(target.width) + " wide, " + what;
        for (const Widget* window : windows) {
            if (window != nullptr)
                checkTree(*window, prefix, target, faults);
        }
        for (const auto& drawn : render.texts)
            checkLabel(*drawn.label, prefix + " drawn", faults);
    }

    // Press and release over the widget, a frame each, through update.
    template <typename Step>
    static void click(const Widget* widget, Step step)
    {
        const Point at = centreOf(widget);
        step(at);
        leftPress();
        step(at);
        leftRelease();
        step(at);
        nextFrame();
    }

    // Nothing the window under draws while over is shown lies outside over:
    // no button of a menu may show beside the question asked from it.
    void expectCovered(velmara::ui::Window* under, velmara::ui::Window* over, const std::string& what)
    {
        {
            test::ScreenRecorder aligning;  // places the window as drawn
            over->draw();
        }
        const Point box = over->getAbsolutePosition();
        const Point end{box.x + over->size.width, box.y + over->size.height};
        auto outside = [&](int32_t x, int32_t y, int32_t width, int32_t height) {
            return x < box.x || y < box.y || x + width > end.x || y + height > end.y;
        };
        test::ScreenRecorder render;
        under->draw();
        for (const auto& drawn : render.drawn) {
            Size frame{0, 0};
            velmara::ui::takeFrameSize(*drawn.sprite, frame);
            if (outside(drawn.x, drawn.y, frame.width, frame.height))
                faults.insert(std::to_string(target.width) + " wide, " + what + ": the frame " +
                              std::to_string(drawn.frame) + " shows at " + numbers(drawn.x, drawn.x + frame.width) +
                              " x " + numbers(drawn.y, drawn.y + frame.height) + " beside the box at " +
                              numbers(box.x, end.x) + " x " + numbers(box.y, end.y));
        }
        for (const auto& drawn : render.texts) {
            if (outside(drawn.x, drawn.y, drawn.label->boxWidth(), drawn.label->boxHeight()))
                faults.insert(std::to_string(target.width) + " wide, " + what + ": the text \"" +
                              test::labelText(*drawn.label) + "\" shows beside the box");
        }
    }

    void expectNoFaults()
    {
        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;
        faults.clear();
    }

    Size target{0, 0};
    std::set<std::string> faults;
    int32_t savedBackBuffer[2] = {0, 0};
};

TEST_F(WindowCaptions, TheMenuScreensListAndQuestionsFitTheirBoxes)
{
    // A long name of eleven letters greets the player and heads the list.
    addNamed("Maximiliana");
    addNamed("Anna");
    for (int32_t width : kTargetWidths) {
        useTarget(width);
        auto* menu = new MainMenu();
        auto step = [&](Point cursor) {
            if (velmara::ui::Widget::isShownWithParents(g_messageBox))
                g_messageBox->update(kFrame, cursor);
            else
                menu->update(kFrame, cursor);
            nextFrame();
        };
        auto settle = [&] {
            for (int i = 0; i < 12; ++i)
                step(velmara::ui::NO_CURSOR);
        };
        auto drawMenu = [&] {
            menu->draw();
            g_messageBox->draw();
        };
        const std::initializer_list<const Widget*> screen = {menu->leftPart, menu->rightPart, menu->centerDown,
                                                              menu->centerUp, menu->usersList, menu->newUser,
                                                              g_messageBox};
        settle();
        check("main menu", screen, drawMenu);

        // Exit asks first.
        click(menu->rightPart->findChild("btn_exit"), step);
        settle();
        ASSERT_TRUE(g_messageBox->isVisible());
        check("exit question", screen, drawMenu);
        closeModal(g_messageBox);
        settle();

        // The players panel, its delete question and the name window.
        openModal(menu->usersList);
        settle();
        check("players panel", screen, drawMenu);
        click(menu->usersList->deleteButton, step);
        settle();
        ASSERT_TRUE(g_messageBox->isVisible());
        check("delete question", screen, drawMenu);
        expectCovered(menu->usersList, g_messageBox, "delete question");
        closeModal(g_messageBox);
        settle();
        click(menu->usersList->renameButton, step);
        settle();
        ASSERT_TRUE(menu->newUser->isVisible());
        check("name window", screen, drawMenu);
        expectCovered(menu->usersList, menu->newUser, "name window");
        delete menu;

        auto* map = new WorldMap();
        map->enter();
        for (int i = 0; i < 12; ++i)
            map->update(kFrame, velmara::ui::NO_CURSOR);
        check("world map", {map->leftTop, map->rightTop, map->leftBottom, map->rightBottom}, [&] { map->draw(); });
        delete map;

        // Every page of the credits, up to the first again.
        auto* credits = new CreditsScreen();
        credits->restart();
        int pages = 0;
        do {
            check("credits page " + std::to_string(credits->page), {credits, credits->panel},
                  [&] { credits->draw(); });
            CreditsUILeftPart::fillTexts(*credits);
        } while (credits->page != 1 && ++pages < 100);
        EXPECT_GT(pages, 1);
        delete credits;
    }
    expectNoFaults();
}

TEST_F(WindowCaptions, TheLevelsWindowsMenusAndQuestionsFitTheirBoxes)
{
    addNamed("Player");
    g_level = new Level();
    g_level->name.assign("lvl01");
    g_level->playTime = 600.0f;
    g_level->timeLeft = 600.0f;
    for (uint32_t i = 0; i < Level::kStockCount; ++i)
        g_level->stock[i] = 9999;
    g_loadingScreen = new LoadingScreen();
    g_pauseBanner = new PauseBanner();
    for (int32_t width : kTargetWidths) {
        useTarget(width);
        auto* menu = new InGameMenu();
        auto* bar = new MainBar();
        auto* tasks = new TaskPanel();
        auto* banner = new LevelStartBanner();
        auto* statistics = new LevelStatisticsWindow();
        const std::initializer_list<const Widget*> windows = {menu, g_settingsMenu, g_messageBox, bar, tasks,
                                                               banner, statistics};
        // The modal chain as the level's frame runs it.
        auto step = [&](Point cursor) {
            if (Widget::isShownWithParents(g_messageBox))
                g_messageBox->update(kFrame, cursor);
            else if (Widget::isShownWithParents(g_settingsMenu))
                g_settingsMenu->update(kFrame, cursor);
            else
                menu->update(kFrame, cursor);
            nextFrame();
        };
        auto settle = [&] {
            for (int i = 0; i < 12; ++i)
                step(velmara::ui::NO_CURSOR);
        };
        auto drawAll = [&] {
            bar->draw();
            tasks->draw();
            banner->draw();
            statistics->draw();
            menu->draw();
            g_settingsMenu->draw();
            g_messageBox->draw();
        };

        // The level's own windows, the banner and the results.
        bar->updateFromLevel(kFrame, velmara::ui::NO_CURSOR);
        tasks->update(kFrame);
        showWindow(true, 0.0f, false, banner);
        statistics->fade(true, 0.0f);
        statistics->update(kFrame, velmara::ui::NO_CURSOR);
        check("level", windows, drawAll);
        statistics->fade(false, 0.0f);
        showWindow(false, 0.0f, false, banner);

        // The in-game menu, the settings over it and each question.
        openModal(menu);
        settle();
        check("in-game menu", windows, drawAll);
        click(menu->findChild("btn_settings"), step);
        settle();
        ASSERT_TRUE(g_settingsMenu->isVisible());
        check("settings", windows, drawAll);
        closeModal(g_settingsMenu);
        settle();
        for (const char* button : {"btn_replay", "btn_map", "btn_exit_to_menu"}) {
            click(menu->findChild(button), step);
            settle();
            ASSERT_TRUE(g_messageBox->isVisible()) << button;
            check(std::string(button) + " question", windows, drawAll);
            expectCovered(menu, g_messageBox, button);
            closeModal(g_messageBox);
            settle();
        }
        // The notice of a window mode the screen cannot take.
        g_messageBox->setup(localize("wnd_warning_hndl"), localize("wnd_cant_set_window_mode_text"),
                            MessageBoxA::kNotice, nullptr);
        openModal(g_messageBox);
        settle();
        check("window mode notice", windows, drawAll);
        closeModal(g_messageBox);
        settle();
        // The notice of saves that cannot be written.
        g_messageBox->setup(localize("wnd_warning_hndl"), localize("wnd_cant_save_text"), MessageBoxA::kNotice,
                            nullptr);
        openModal(g_messageBox);
        settle();
        check("save notice", windows, drawAll);
        closeModal(g_messageBox);
        settle();

        // Loading and pause.
        GameApp::setLoadingText();
        showWindow(true, 0.0f, false, g_loadingScreen);
        showWindow(true, 0.0f, false, g_pauseBanner);
        check("loading and pause", {g_loadingScreen, g_pauseBanner}, [&] {
            g_loadingScreen->draw();
            g_pauseBanner->draw();
        });
        showWindow(false, 0.0f, false, g_loadingScreen);
        showWindow(false, 0.0f, false, g_pauseBanner);

        for (Widget* window : {static_cast<Widget*>(menu), static_cast<Widget*>(bar), static_cast<Widget*>(tasks),
                               static_cast<Widget*>(banner), static_cast<Widget*>(statistics)})
            window->release();
    }
    velmara::releaseReference(g_pauseBanner);
    velmara::releaseReference(g_loadingScreen);
    GameApp::deleteLevel();
    expectNoFaults();
}

// The tooltips size their frames to their texts: every tooltip text of the
// strings, as a title over the longest note and as the note under a title,
// lies whole in its labels' boxes and in the frame drawn round them.
TEST_F(WindowCaptions, EveryTooltipTextLiesInItsFrame)
{
    std::vector<char> csv;
    ASSERT_TRUE(readWhole(velmara::filesystem::findFile(velmara::String("localized/strings.csv")), csv));
    std::vector<std::string> keys;
    const std::string text(csv.begin(), csv.end());
    for (size_t at = 0; (at = text.find("tooltip_", at)) != std::string::npos; ++at) {
        if (at == 0 || text[at - 1] == '\n')
            keys.push_back(text.substr(at, text.find(';', at) - at));
    }
    ASSERT_GT(keys.size(), 20u);
    for (int32_t width : kTargetWidths) {
        useTarget(width);
        Tooltip tooltip;
        for (const std::string& key : keys) {
            for (bool asTitle : {true, false}) {
                const std::string what = key + (asTitle ? " as the title" : " as the note");
                if (asTitle)
                    tooltip.setTitleAndText(localize(key.c_str()), localize("tooltip_noplaces"));
                else
                    tooltip.setTitleAndText(localize("tooltip_build"), localize(key.c_str()));
                tooltip.setPosition(velmara::video::Point{10, 10});
                tooltip.update(kFrame);
                test::ScreenRecorder render;
                tooltip.draw();
                ASSERT_FALSE(render.texts.empty()) << what;
                for (const auto& drawn : render.texts) {
                    const Extent extent = checkLabel(*drawn.label, what, faults);
                    if (drawn.x + extent.left < tooltip.x() || drawn.y + extent.top < tooltip.y() ||
                        drawn.x + extent.right > tooltip.x() + tooltip.width() ||
                        drawn.y + extent.bottom > tooltip.y() + tooltip.height())
                        faults.insert(what + ": \"" + test::labelText(*drawn.label) + "\" leaves the frame");
                }
            }
        }
    }
    expectNoFaults();
}

} // namespace
