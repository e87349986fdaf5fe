// The credits.
#include "game/ui/CreditsScreen.h"

#include "engine/input/Mouse.h"
#include "engine/ui/Button.h"
#include "engine/ui/Drawing.h"
#include "engine/ui/Text.h"
#include "engine/video/IRender2D.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenState.h"
#include "game/app/StringTable.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/WindowParts.h"

#include <algorithm>
#include <cstdio>

namespace ruvo {

namespace {

using velmara::ui::Point;
using velmara::ui::Size;

// The mouse button event that hurries the page in updateTexts; it is removed from the queue once
// seen.
constexpr uint8_t kClick = 16;
constexpr uint32_t kPanelFrame = 2;
constexpr Point kMenuButtonAt{58, 128};

// The title's box, the caption centred in it.
constexpr Point kTitleAt{503, 28};
constexpr Size kTitleSize{360, 100};
// A column stands on its bottom middle point; headers and names share its
// box, their lines interleaved. A page's only column stands in the middle of
// the canvas, under the title and on the middle of the background's board,
// two columns at the same distance either side of it.
constexpr int32_t kSingleColumnX = CreditsScreen::kCanvasWidth / 2;
// Both columns stand 330 pixels from the canvas middle (683): 353 and 1366 - 353 = 1013.
constexpr int32_t kFirstColumnX = 353;
constexpr int32_t kSecondColumnX = CreditsScreen::kCanvasWidth - kFirstColumnX;
constexpr int32_t kColumnBottom = 580;
// The column box spans y 580 - 430 = 150 down to 580.
constexpr int32_t kColumnHeight = 430;
constexpr int32_t kSingleColumnWidth = 1100;
// At 620 wide the two columns span 43..663 and 703..1323, leaving a 40-pixel gap between them.
constexpr int32_t kColumnWidth = 620;
constexpr uint32_t kColumnAlignment = 0x04;  // centred, from the top
constexpr int32_t kColumnMargin = 10;

// With no string table loaded, every key counts as absent, so fillTexts stays on page 1 with a
// single column.
bool hasText(const velmara::String& key)
{
    return g_strings != nullptr && g_strings->table.find(key.c_str()) != nullptr;
}

// The widest box, at most width, that stands round centreX within the part
// of the canvas the target shows: a target narrower than the canvas shows
// only its middle.
int32_t visibleWidth(int32_t centreX, int32_t width)
{
    // A target width of 0 or less counts as the full canvas, and a wider target is capped at the
    // canvas.
    const int32_t shown = g_renderTargetWidth > 0 ? std::min(g_renderTargetWidth, CreditsScreen::kCanvasWidth)
                                                  : CreditsScreen::kCanvasWidth;
    const int32_t left = (CreditsScreen::kCanvasWidth - shown) / 2 + kColumnMargin;
    const int32_t right = left + shown - 2 * kColumnMargin;
    // For example, a 1024-wide target gives left 181 and right 1185, so the first column (centre
    // 353, width 620) gets half = min(310, 172, 832) = 172 and becomes 344 wide.
    const int32_t half = std::min({width / 2, centreX - left, right - centreX});
    // A centre outside the visible band makes half negative, and the width becomes 0.
    return std::max(2 * half, 0);
}

void placeColumn(velmara::ui::Text* text, int32_t centreX, int32_t width)
{
    width = visibleWidth(centreX, width);
    // visibleWidth always returns an even width, so the box's middle lands exactly on centreX.
    text->position = Point{centreX - width / 2, kColumnBottom - kColumnHeight};
    text->size = Size{width, kColumnHeight};
}

void showText(velmara::ui::Text* text, const velmara::String& key)
{
    text->label.setText(localize(key.c_str()));
}

} // namespace

CreditsUILeftPart::CreditsUILeftPart(velmara::video::TextureAtlas* atlas)
    : WorldMapCommandPart(atlas, kPanelFrame, velmara::ui::ALIGN_LEFT | velmara::ui::ALIGN_BOTTOM, "btn_menu",
                          kMenuButtonAt)
{
}

void CreditsUILeftPart::onEvent(uint32_t code, velmara::ui::Widget* sender)
{
    Window::onEvent(code, sender);
    // The base window handles every event first; only a click from this plate's own button
    // switches the state.
    if (code != velmara::ui::EVENT_CLICKED || sender != button)
        return;
    playButtonSound();
    g_nextGameState = 2;
}

void CreditsUILeftPart::update(float dt, velmara::ui::Point cursor)
{
    WorldMapCommandPart::update(dt, cursor);
    // The key is taken from the queue, so it sets the same state as the button and reaches nothing
    // else.
    if (takeKeyEvent(kEscapeDown))
        g_nextGameState = 2;
}

void CreditsUILeftPart::fillTexts(CreditsScreen& screen)
{
    screen.page += 1;
    // The page wraps when its column-1 headers are missing. With pages 1 to 3 present, page 3
    // steps to page 4, finds no "credits04_1_headers" and goes back to 1. Page 1 itself never
    // wraps.
    if (!hasText(CreditsScreen::pageKey(screen.page, 1, "headers")) && screen.page > 1)
        screen.page = 1;
    const int32_t page = screen.page;
    // Only the headers key decides the column count; a page's column-2 names alone are not enough.
    screen.singleColumn = !hasText(CreditsScreen::pageKey(page, 2, "headers"));
    showText(screen.headers[0], CreditsScreen::pageKey(page, 1, "headers"));
    showText(screen.names[0], CreditsScreen::pageKey(page, 1, "names"));
    const int32_t width = screen.singleColumn ? kSingleColumnWidth : kColumnWidth;
    const int32_t x = screen.singleColumn ? kSingleColumnX : kFirstColumnX;
    placeColumn(screen.headers[0], x, width);
    placeColumn(screen.names[0], x, width);
    // Column 1 is always put back at the second position, even on a single-column page where draw
    // skips it.
    placeColumn(screen.headers[1], kSecondColumnX, kColumnWidth);
    placeColumn(screen.names[1], kSecondColumnX, kColumnWidth);
    // Column 1's texts are cleared before the page is checked, so a single-column page keeps none
    // of the previous page's second column.
    for (velmara::ui::Text* text : {screen.headers[1], screen.names[1]})
        text->label.setText("");
    if (!screen.singleColumn) {
        showText(screen.headers[1], CreditsScreen::pageKey(page, 2, "headers"));
        showText(screen.names[1], CreditsScreen::pageKey(page, 2, "names"));
    }
    // A full timer starts the page's fade-in.
    screen.pageTimer = CreditsScreen::kPageSeconds;
}

CreditsScreen::CreditsScreen() : m_background(nullptr)
{
    size = Size{kCanvasWidth, kCanvasHeight};
    m_backgroundAtlas = velmara::video::TextureAtlas::load("interface/credits_background", nullptr);
    m_background.init(m_backgroundAtlas);
    m_panelAtlas = velmara::video::TextureAtlas::load("interface/map_interface", nullptr);
    title = addText(this, "fonts/title75_ui", "btn_autors", 0x44, kTitleAt, kTitleSize);
    // The columns start at the second position with no text; restart or the first expired timer
    // fills and places them.
    for (int column = 0; column < 2; ++column) {
        headers[column] = addText(this, "fonts/plain40b_ui", nullptr, kColumnAlignment, Point{0, 0}, Size{0, 0});
        names[column] = addText(this, "fonts/plain40b_ui", nullptr, kColumnAlignment, Point{0, 0}, Size{0, 0});
        placeColumn(headers[column], kSecondColumnX, kColumnWidth);
        placeColumn(names[column], kSecondColumnX, kColumnWidth);
    }
    // The panel is updated and drawn directly by updateTexts and draw, and it is released first in
    // the destructor.
    panel = new CreditsUILeftPart(m_panelAtlas);
}

CreditsScreen::~CreditsScreen()
{
    velmara::releaseReference(panel);
    // The pictures go with the children, which only point at the atlases.
    removeAllChildren();
    delete m_panelAtlas;
    delete m_backgroundAtlas;
}

velmara::String CreditsScreen::pageKey(int32_t page, int32_t column, const char* part)
{
    char key[48];
    // For example, page 3, column 2, "names" gives "credits03_2_names"; page 100 gives three
    // digits.
    std::snprintf(key, sizeof(key), "credits%02d_%d_%s", page, column, part);
    return velmara::String(key);
}

Point CreditsScreen::screenCentreOffset(int32_t width, int32_t height)
{
    // For example, a 1024x600 target gives (171, 84); a target larger than the canvas gives
    // negative offsets.
    return Point{(kCanvasWidth - width) / 2, (kCanvasHeight - height) / 2};
}

void CreditsScreen::restart()
{
    // fillTexts adds one before it reads the page, so 0 makes it start on page 1.
    page = 0;
    CreditsUILeftPart::fillTexts(*this);
    // A zero step computes this frame's alpha at once: the timer is 8, so the alpha is 0 and the
    // page fades in.
    updateTexts(0.0f, velmara::ui::NO_CURSOR);
}

void CreditsScreen::updateTexts(float dt, Point cursor)
{
    panel->update(dt, cursor);
    pageTimer -= dt;
    // The page turns in the same frame the timer runs out, and the reset timer makes this frame's
    // alpha 0.
    if (pageTimer <= 0.0f)
        CreditsUILeftPart::fillTexts(*this);

    float alpha = 255.0f;
    // The first and last second of the page fade linearly. A timer of 7.5 gives 127 and a timer of
    // 0.4 gives 102; the stretch between them stays at 255.
    if (pageTimer > kPageSeconds - 1.0f)
        alpha = (kPageSeconds - pageTimer) * 255.0f;
    else if (pageTimer <= 1.0f)
        alpha = pageTimer * 255.0f;
    textAlpha = alpha <= 0.0f ? uint8_t(0) : (alpha >= 255.0f ? uint8_t(255) : uint8_t(alpha));

    if (velmara::input::mouse::hasButtonEvent(kClick)) {
        velmara::input::mouse::removeButtonEvent(kClick);
        // A click during the fade-in jumps to the mirrored point of the fade-out: 7.6 (alpha 102)
        // becomes 0.4 (alpha 102), so the fade reverses without a jump. A click while the page
        // stands goes to the start of the fade-out, and a click during the fade-out changes
        // nothing.
        if (pageTimer > kPageSeconds - 1.0f)
            pageTimer = kPageSeconds - pageTimer;
        else if (pageTimer > 1.0f)
            pageTimer = 1.0f;
    }

    for (int column = 0; column < 2; ++column) {
        // Only the columns fade; the title keeps its opacity.
        headers[column]->opacity = float(textAlpha) / 255.0f;
        names[column]->opacity = float(textAlpha) / 255.0f;
    }
    Window::update(dt, cursor);
}

void CreditsScreen::draw()
{
    velmara::video::IRender2D* render = velmara::video::g_render2D;
    const Point offset = screenCentreOffset(g_renderTargetWidth, g_renderTargetHeight);
    // Background, title and columns are drawn in canvas coordinates, centred on the target; with
    // no renderer they are drawn without an origin.
    if (render != nullptr)
        render->setOrigin(velmara::video::Point{offset.x, offset.y});
    velmara::ui::drawSprite(m_background, nullptr);
    title->draw();
    headers[0]->draw();
    names[0]->draw();
    if (!singleColumn) {
        headers[1]->draw();
        names[1]->draw();
    }
    if (render != nullptr)
        render->resetOrigin();
    // The panel is drawn after the origin is reset, so it stands in target coordinates.
    panel->draw();
}

} // namespace ruvo
