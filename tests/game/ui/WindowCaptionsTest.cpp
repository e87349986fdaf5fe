// Every caption of the game's windows in the shipped fonts and strings, on
// the narrowest and the widest target the game makes. Each window is built
// and opened as a player meets it (the questions through the buttons that
// ask them), drawn, and its widget tree walked: every text widget's label
// and every button's caption is laid out in its own box as the label lays
// it out, and must keep each line whole inside the box, break no word,
// stay inside its parent's box and on the target; a button's caption keeps
// its ink, descenders too, inside the face its plate's picture draws, and
// its plate off the texts and buttons beside it. Labels the windows draw
// outside any tree (counters, village names, tooltips) must fit their own
// boxes too (a village's name on its board), a comics subtitle keeps clear
// of the screen's sides, and a question asked from a menu must leave none
// of the menu showing beside it. New windows built of the same parts are covered by
// adding them to a list here, not by listing their texts.
#include "tests/game/ui/MenuScreenFixture.h"

#include "engine/filesystem/File.h"
#include "engine/ui/Button.h"
#include "engine/ui/Drawing.h"
#include "engine/ui/Text.h"
#include "engine/ui/Window.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/TextLabel.h"
#include "engine/video/Video.h"
#include "game/app/ActionDesc.h"
#include "game/app/GameApp.h"
#include "game/app/ReadWholeFile.h"
#include "game/level/Level.h"
#include "game/app/FileList.h"
#include "game/app/GameSettings.h"
#include "game/ui/AchievementsScreen.h"
#include "game/ui/CeremonialAreaScreen.h"
#include "game/ui/Comics.h"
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
#include "game/ui/NewUser.h"
#include "game/ui/TaskPanel.h"
#include "game/ui/UsersList.h"
#include "game/ui/Tooltip.h"
#include "game/ui/WindowFade.h"
#include "game/ui/WorldMap.h"
#include "game/ui/WorldMapParts.h"
#include "tests/game/ui/ScreenWindowsFixture.h"
#include "tests/game/ui/TextFit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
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
using test::numbers;

namespace {

constexpr float kFrame = 0.04f;
constexpr int32_t kTargetWidths[] = {kRenderTargetMinWidth, kRenderTargetMaxWidth};

std::string partName(const Widget& widget)
{
    if (!widget.name.empty())
        return widget.name.c_str();
    return typeid(widget).name();
}

// Where a caption keeps a margin: the titles of the windows on the common
// window picture in its dark band (window.svg: from y 14 to 84 between
// sides 14 pixels in, over the divider); the buttons' captions keep theirs
// on their plates' faces, read from the pictures below.
constexpr int32_t kBandTop = 14;
constexpr int32_t kBandBottom = 84;
constexpr int32_t kBandSide = 14;
constexpr int32_t kCaptionMargin = 4;

bool onWindowPicture(const Widget* window)
{
    return dynamic_cast<const InGameMenu*>(window) != nullptr || dynamic_cast<const SettingsMenu*>(window) != nullptr ||
           dynamic_cast<const MessageBoxA*>(window) != nullptr ||
           dynamic_cast<const LevelStatisticsWindow*>(window) != nullptr;
}

// The frame the caption of widget keeps its margin in, in the widget's own
// pixels, the margins already taken off; false for a caption without one.
bool captionFrame(const Widget& widget, test::Extent& frame)
{
    const Widget* window = widget.parent();
    if (window == nullptr)
        return false;
    const auto* text = dynamic_cast<const velmara::ui::Text*>(&widget);
    // The names in the players' windows: one line, clear of their field's
    // sides.
    const auto* list = dynamic_cast<const UsersList*>(window);
    const auto* naming = dynamic_cast<const NewUser*>(window);
    if (text != nullptr && ((list != nullptr && std::count(std::begin(list->rows), std::end(list->rows), text) > 0) ||
                            (naming != nullptr && naming->nameText == text))) {
        frame = test::Extent{kCaptionMargin, 0, widget.size.width - kCaptionMargin, widget.size.height};
        return true;
    }
    if (text == nullptr || !onWindowPicture(window) ||
        text->label.font() != velmara::video::FontCache::get("fonts/title75_ui"))
        return false;
    frame = test::Extent{kBandSide + kCaptionMargin - widget.position.x, kBandTop + kCaptionMargin - widget.position.y,
                         window->size.width - kBandSide - kCaptionMargin - widget.position.x,
                         kBandBottom - kCaptionMargin - widget.position.y};
    return true;
}

// How far a caption's ink keeps inside the face of its plate, and a plate
// from the other parts of its window.
constexpr int32_t kFaceClearance = 2;
// A name on a board, with no rim round its face, keeps a pixel more from
// the outline.
constexpr int32_t kBoardClearance = 3;
// How far the comics' subtitles keep from the screen's sides.
constexpr int32_t kScreenMargin = 32;

// The faces of the plates the captions are written on, read from their
// pictures: the pixels joined to the picture's middle in the middle's
// colour (a gloss washed over it too), up to the rim or the outline round
// it, so that the plate's rounded ends and notches count as drawn.
class PlateFaces {
public:
    // Whether the face lies under the label's ink, each line's ink grown
    // by the clearance: a fault names what lies off it. The label's box stands
    // at labelAt, the plate's frame of atlas at plateAt.
    void check(const TextLabel& label, const test::FontInk& ink, Point labelAt,
               const velmara::video::TextureAtlas* atlas, uint32_t frame, Point plateAt, const std::string& named,
               std::set<std::string>& faults, int32_t clearance = kFaceClearance)
    {
        const Face& face = faceOf(atlas, frame);
        if (face.width == 0)
            return;
        for (const test::Extent& line : test::inkLines(label, ink)) {
            const int32_t left = labelAt.x + line.left - clearance - plateAt.x - face.x;
            const int32_t right = labelAt.x + line.right + clearance - plateAt.x - face.x;
            const int32_t top = labelAt.y + line.top - clearance - plateAt.y - face.y;
            const int32_t bottom = labelAt.y + line.bottom + clearance - plateAt.y - face.y;
            bool onFace = left >= 0 && top >= 0 && right <= face.width && bottom <= face.height;
            for (int32_t y = std::max(top, 0); onFace && y < bottom; ++y) {
                for (int32_t x = std::max(left, 0); onFace && x < right; ++x)
                    onFace = face.inside[size_t(y) * size_t(face.width) + size_t(x)] != 0;
            }
            if (!onFace)
                faults.insert(named + " \"" + test::labelText(label) + "\": its ink at " +
                              numbers(left + clearance, right - clearance) + " x " +
                              numbers(top + clearance, bottom - clearance) + " comes within " +
                              std::to_string(clearance) + " pixels of the edge of the face of its plate (frame " +
                              std::to_string(frame) + ", " + std::to_string(face.width) + " x " +
                              std::to_string(face.height) + ")");
        }
    }

private:
    struct Face {
        int32_t x = 0;  // the frame's drawing offset
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint8_t> inside;
    };

    // Near the middle's colour, or that colour washed towards white by
    // at most a third.
    static bool sameFace(uint32_t pixel, uint32_t middle)
    {
        if ((pixel >> 24) < 200)
            return false;
        float wash = 0.0f;
        int32_t washed = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int32_t base = int32_t(middle >> shift & 0xFF);
            if (base < 235) {
                wash += float(int32_t(pixel >> shift & 0xFF) - base) / float(255 - base);
                ++washed;
            }
        }
        wash = washed > 0 ? std::clamp(wash / float(washed), 0.0f, 0.34f) : 0.0f;
        for (int shift = 0; shift < 24; shift += 8) {
            const float base = float(middle >> shift & 0xFF);
            const float expected = base + (255.0f - base) * wash;
            if (std::abs(float(pixel >> shift & 0xFF) - expected) > 14.0f)
                return false;
        }
        return true;
    }

    const Face& faceOf(const velmara::video::TextureAtlas* atlas, uint32_t frame)
    {
        Face& face = m_faces[{atlas, frame}];
        if (face.width > 0 || atlas == nullptr || frame >= atlas->frameCount())
            return face;
        // The atlas names its cut; the picture beside it has the same name.
        std::string path = atlas->path().c_str();
        path = path.substr(0, path.rfind('.')) + ".png";
        auto picture = m_pictures.find(path);
        if (picture == m_pictures.end())
            picture = m_pictures.emplace(path, test::readPicture(path.c_str())).first;
        if (picture->second.width == 0) {
            ADD_FAILURE() << "the picture " << path << " does not read";
            return face;
        }
        const velmara::video::AtlasFrame& cut = atlas->frames()[frame];
        face.x = cut.offsetX;
        face.y = cut.offsetY;
        face.width = cut.right - cut.left;
        face.height = cut.bottom - cut.top;
        face.inside.assign(size_t(face.width) * size_t(face.height), 0);
        const test::Picture& pixels = picture->second;
        const uint32_t middle = pixels.argb(cut.left + face.width / 2, cut.top + face.height / 2);
        std::vector<Point> open{Point{face.width / 2, face.height / 2}};
        face.inside[size_t(open.back().y) * size_t(face.width) + size_t(open.back().x)] = 1;
        while (!open.empty()) {
            const Point at = open.back();
            open.pop_back();
            for (const Point step : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}}) {
                const Point next{at.x + step.x, at.y + step.y};
                if (next.x < 0 || next.y < 0 || next.x >= face.width || next.y >= face.height)
                    continue;
                uint8_t& mark = face.inside[size_t(next.y) * size_t(face.width) + size_t(next.x)];
                if (mark == 0 && sameFace(pixels.argb(cut.left + next.x, cut.top + next.y), middle)) {
                    mark = 1;
                    open.push_back(next);
                }
            }
        }
        return face;
    }

    std::map<std::string, test::Picture> m_pictures;
    std::map<std::pair<const velmara::video::TextureAtlas*, uint32_t>, Face> m_faces;
};

// A button's plate lies on none of the texts and buttons beside it in its
// window.
void checkPlateRoom(const Widget& button, const std::string& here, std::set<std::string>& faults)
{
    const Widget* window = button.parent();
    if (window == nullptr)
        return;
    for (const Widget* other : window->children()) {
        if (other == &button || !other->isVisible() ||
            (dynamic_cast<const velmara::ui::Text*>(other) == nullptr &&
             dynamic_cast<const velmara::ui::Button*>(other) == nullptr))
            continue;
        const int32_t gapX = std::max(other->position.x - (button.position.x + button.size.width),
                                      button.position.x - (other->position.x + other->size.width));
        const int32_t gapY = std::max(other->position.y - (button.position.y + button.size.height),
                                      button.position.y - (other->position.y + other->size.height));
        if (gapX < 0 && gapY < 0)
            faults.insert(here + ": its plate at " + numbers(button.position.x, button.position.x + button.size.width) +
                          " x " + numbers(button.position.y, button.position.y + button.size.height) +
                          " overlaps " + partName(*other) +
                          " at " + numbers(other->position.x, other->position.x + other->size.width) + " x " +
                          numbers(other->position.y, other->position.y + other->size.height));
    }
}

// Every shown text and button caption under widget, against its own box,
// its parent's box and the target; a caption with a frame of its own keeps
// a margin inside it.
void checkTree(const Widget& widget, const test::FontInk& ink, PlateFaces& plates, const std::string& path,
               Size target, std::set<std::string>& faults)
{
    if (!widget.isVisible())
        return;
    const std::string here = path + "/" + partName(widget);
    const TextLabel* label = nullptr;
    const auto* button = dynamic_cast<const velmara::ui::Button*>(&widget);
    if (const auto* text = dynamic_cast<const velmara::ui::Text*>(&widget))
        label = &text->label;
    else if (button != nullptr)
        label = button->caption;
    // A button's caption on its plate's face, the plate clear of its
    // neighbours (the greeting, a name on the ribbon under its board, keeps
    // to its room by its own cut).
    if (button != nullptr && label != nullptr && label->length() > 0 && !button->body.atlases.empty() &&
        button->name != "btn_greeting") {
        const Point at = widget.getAbsolutePosition();
        plates.check(*label, ink, at, button->body.atlases.front(),
                     button->getFrame(velmara::ui::Button::LOOK_NORMAL), at, here, faults);
        checkPlateRoom(widget, here, faults);
    }
    if (label != nullptr && label->length() > 0) {
        const test::Extent extent = test::checkLabel(*label, ink, here, faults);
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
        test::Extent frame;
        if (captionFrame(widget, frame) && (extent.left < frame.left || extent.right > frame.right ||
                                            extent.top < frame.top || extent.bottom > frame.bottom))
            faults.insert(here + ": the text lies at " + numbers(extent.left, extent.right) + " x " +
                          numbers(extent.top, extent.bottom) + ", off " + numbers(frame.left, frame.right) + " x " +
                          numbers(frame.top, frame.bottom) + " where it keeps clear of its frame");
        const Point at = widget.getAbsolutePosition();
        if (at.x + extent.left < 0 || at.x + extent.right > target.width || at.y + extent.top < 0 ||
            at.y + extent.bottom > target.height)
            faults.insert(here + ": the text lies at " + numbers(at.x + extent.left, at.x + extent.right) + " x " +
                          numbers(at.y + extent.top, at.y + extent.bottom) + " off the target " +
                          std::to_string(target.width) + " x " + std::to_string(target.height));
    }
    for (const Widget* child : widget.children())
        checkTree(*child, ink, plates, here, target, faults);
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
        ink.load();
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
                checkTree(*window, ink, plates, prefix, target, faults);
        }
        for (const auto& drawn : render.texts)
            test::checkLabel(*drawn.label, ink, prefix + " drawn", faults);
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

    test::FontInk ink;
    PlateFaces plates;
    Size target{0, 0};
    std::set<std::string> faults;
    int32_t savedBackBuffer[2] = {0, 0};
};

TEST_F(WindowCaptions, TheMenuScreensListAndQuestionsFitTheirBoxes)
{
    // The widest name of eleven letters greets the player, heads the list
    // and fills the name window; a long one of narrower letters follows.
    addNamed("WWWWWWWWWWW");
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
        // Every village's name on its board.
        for (const auto& village : map->villages) {
            const velmara::video::Sprite& plate = village->plate;
            test::checkLabel(village->label, ink, "village", faults);
            plates.check(village->label, ink, Point{village->label.x(), village->label.y()},
                         plate.atlases.empty() ? nullptr : plate.atlases.front(), plate.frameIndex,
                         Point{plate.x, plate.y}, "the village", faults, kBoardClearance);
        }
        delete map;

        // The awards' buttons, and the valley of the statues' back button
        // on its board.
        auto* awards = new AchievementsScreen();
        awards->leftPart->update(kFrame, velmara::ui::NO_CURSOR);
        check("awards", {awards->leftPart}, [&] { awards->leftPart->draw(); });
        delete awards;
        auto* valley = new CeremonialAreaScreen();
        valley->leftPart->update(kFrame, velmara::ui::NO_CURSOR);
        check("the valley", {valley->leftPart}, [&] { valley->leftPart->draw(); });
        delete valley;

        // Every picture's subtitle of every comics clear of the screen's
        // sides.
        loadComicsList();
        ASSERT_GT(g_comicsList.count, 0u);
        for (uint32_t k = 0; k < g_comicsList.count; ++k) {
            Comics comics;
            ASSERT_TRUE(comics.load(g_comicsList.entries[k])) << g_comicsList.entries[k].c_str();
            for (uint32_t picture = 0; picture < comics.frames.size(); ++picture) {
                comics.showFrame(picture);
                comics.update(0.0f);
                test::ScreenRecorder render;
                comics.draw();
                // The picture and its subtitle are drawn from the view's
                // left edge on.
                const int32_t view = comics.cameraOffset().x;
                for (const auto& drawn : render.texts) {
                    const std::string what = std::to_string(width) + " wide, " + g_comicsList.entries[k].c_str() +
                                             " picture " + std::to_string(picture);
                    test::checkLabel(*drawn.label, ink, what, faults);
                    for (const test::Extent& line : test::inkLines(*drawn.label, ink)) {
                        const int32_t left = drawn.x - view + line.left;
                        const int32_t right = drawn.x - view + line.right;
                        if (left < kScreenMargin || right > width - kScreenMargin)
                            faults.insert(what + " \"" + test::labelText(*drawn.label) + "\": a line's ink at " +
                                          numbers(left, right) + " comes within " +
                                          std::to_string(kScreenMargin) + " pixels of the screen's sides");
                    }
                }
            }
            comics.stop();
        }
        clearPathList(g_comicsList);

        // Every page of the credits, up to the first again.
        auto* credits = new CreditsScreen();
        credits->restart();
        int pages = 0;
        do {
            check("credits page " + std::to_string(credits->page), {credits, credits->panel},
                  [&] { credits->draw(); });
            // A page's only column stands on the middle of the board
            // (data/art/data/interface/credits_background.jpg.svg, 28 to
            // 1338 across), under the title.
            EXPECT_NEAR(credits->title->position.x + credits->title->size.width / 2, (28 + 1338) / 2, 1);
            if (credits->singleColumn) {
                for (const velmara::ui::Text* column : {credits->headers[0], credits->names[0]})
                    EXPECT_NEAR(column->position.x + column->size.width / 2, (28 + 1338) / 2, 1);
            }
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

// The tooltip's frame (data/art/data/interface/common/tooltip.svg): a gold
// line runs 2 to 4 pixels inside its edge; the texts keep clear of it.
constexpr int32_t kTooltipLine = 4;
constexpr int32_t kTooltipClearance = 5;

// A tooltip text as the game shows it: its markers filled with wide
// numbers.
velmara::String shownText(const std::string& key)
{
    velmara::String text = localize(key.c_str());
    for (int at = text.find("%"); at >= 0; at = text.find("%")) {
        int end = text.find("%", unsigned(at) + 1);
        // "%1" and the like end at their digit; "%NAME%" at its second mark.
        const bool named = end > at + 1 && std::isupper(static_cast<unsigned char>(text.c_str()[at + 1]));
        end = named ? end + 1 : at + 2;
        text.replace(unsigned(at), unsigned(end - at), "88");
    }
    return text;
}

// The tooltips size their frames to their texts: every tooltip text of the
// strings (the level's, the main bar's, the world map's and the statues'),
// alone, as a title over the longest note, as the note under a title,
// under a level's title on the world map and over an order's prices, lies whole in its labels' boxes
// and clear of the line drawn round them.
TEST_F(WindowCaptions, EveryTooltipTextLiesInItsFrame)
{
    std::vector<char> csv;
    ASSERT_TRUE(readWhole(velmara::filesystem::findFile(velmara::String("localized/strings.csv")), csv));
    std::vector<std::string> keys;
    const std::string text(csv.begin(), csv.end());
    for (const char* prefix : {"tooltip_", "lvl_tooltip", "status_tooltip", "nextstatus_", "statue"}) {
        for (size_t at = 0; (at = text.find(prefix, at)) != std::string::npos; ++at) {
            if (at == 0 || text[at - 1] == '\n')
                keys.push_back(text.substr(at, text.find(';', at) - at));
        }
    }
    ASSERT_GT(keys.size(), 30u);
    enum Form { kAlone, kAsTitle, kAsNote, kOnTheMap, kOverPrices, kFormCount };
    const char* const forms[kFormCount] = {" alone", " as the title", " as the note", " on the map",
                                           " over prices"};
    // An order's costs and yields, four digits each.
    ActionDesc order = *defaultActionDesc();
    order.workers = 2;
    for (uint32_t i = 0; i < kResourceCount; ++i) {
        order.cost[i] = 8888;
        order.yield[i] = i % 2 == 0 ? 8888 : 0;
    }
    for (int32_t width : kTargetWidths) {
        useTarget(width);
        Tooltip tooltip;
        for (const std::string& key : keys) {
            for (int form = kAlone; form < kFormCount; ++form) {
                const std::string what = key + forms[form];
                if (form == kAlone)
                    tooltip.setText(shownText(key));
                else if (form == kAsTitle)
                    tooltip.setTitleAndText(shownText(key), localize("tooltip_noplaces"));
                else if (form == kAsNote)
                    tooltip.setTitleAndText(localize("tooltip_build"), shownText(key));
                else if (form == kOnTheMap)
                    tooltip.show(shownText("lvl_tooltip"), velmara::String("kkm"), shownText(key));
                else
                    tooltip.setRichText(shownText(key), order, nullptr);
                tooltip.setPosition(velmara::video::Point{10, 10});
                tooltip.update(kFrame);
                test::ScreenRecorder render;
                tooltip.draw();
                ASSERT_FALSE(render.texts.empty()) << what;
                const int32_t inset = kTooltipLine + kTooltipClearance;
                for (const auto& drawn : render.texts) {
                    const test::Extent extent = test::checkLabel(*drawn.label, ink, what, faults);
                    if (drawn.x + extent.left < tooltip.x() + inset || drawn.y + extent.top < tooltip.y() + inset ||
                        drawn.x + extent.right > tooltip.x() + tooltip.width() - inset ||
                        drawn.y + extent.bottom > tooltip.y() + tooltip.height() - inset)
                        faults.insert(what + ": \"" + test::labelText(*drawn.label) + "\" at " +
                                      numbers(drawn.x + extent.left - tooltip.x(),
                                              drawn.x + extent.right - tooltip.x()) +
                                      " x " +
                                      numbers(drawn.y + extent.top - tooltip.y(),
                                              drawn.y + extent.bottom - tooltip.y()) +
                                      " comes within " + std::to_string(kTooltipClearance) +
                                      " pixels of the line round the frame " + std::to_string(tooltip.width()) +
                                      " x " + std::to_string(tooltip.height()));
                }
            }
        }
    }
    expectNoFaults();
}

} // namespace
