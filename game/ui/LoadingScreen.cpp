// The loading screen.
#include "game/ui/LoadingScreen.h"

#include "engine/ui/Image.h"
#include "engine/ui/Progess.h"
#include "engine/ui/Text.h"
#include "engine/video/TextureAtlas.h"
#include "game/ui/WindowParts.h"

namespace ruvo {

namespace {

using velmara::ui::Point;
using velmara::ui::Size;

constexpr Size kCanvas{1366, 768};
// The panel stands centred near the bottom; its title and bar lie in it.
constexpr Size kPanel{994, 162};
constexpr int32_t kPanelBottomGap = 48;
constexpr Point kTitlePosition{131, 17};
constexpr Size kTitleSize{732, 128};
constexpr Point kBarPosition{55, 47};
constexpr uint32_t kCaptionColour = 0xFFE2D3A3;
constexpr uint32_t kTitleColour = 0xFF866742;

} // namespace

LoadingScreen::LoadingScreen()
{
    alignment = velmara::ui::ALIGN_CENTER | velmara::ui::ALIGN_MIDDLE;
    m_backgroundAtlas = velmara::video::TextureAtlas::load("interface/loading_background", nullptr);
    m_atlas = velmara::video::TextureAtlas::load("interface/loading", nullptr);

    background = addImage(this, m_backgroundAtlas, 0, Point{0, 0});
    // Without the background frame the window uses the 1366 by 768 canvas size, so the panel below
    // still has a width and height to centre against.
    size = hasFrame(m_backgroundAtlas, 0) ? background->size : kCanvas;

    panel = addImage(this, m_atlas, kPanelFrame, Point{0, 0});
    if (!hasFrame(m_atlas, kPanelFrame))
        panel->size = kPanel;
    // The panel is centred across and sits 48 pixels up from the bottom. With the 1366 by 768
    // canvas and the 994 by 162 panel, this gives x = (1366 - 994) / 2 = 186 and y = 768 - 162 -
    // 48 = 558.
    panel->position = Point{(size.width - panel->size.width) / 2, size.height - panel->size.height - kPanelBottomGap};

    // The bar gets no atlas when its frame is missing, and both of its frames are the same
    // picture. updateAppearance runs only after the frames are set.
    bar = new velmara::ui::Progess(hasFrame(m_atlas, kBarFrame) ? m_atlas : nullptr);
    bar->frames[0] = kBarFrame;
    bar->frames[1] = kBarFrame;
    bar->updateAppearance();
    bar->position = kBarPosition;
    velmara::ui::Widget::setParent(bar, panel);
    bar->release();

    // The title's parent is the panel, so kTitlePosition, like the bar's kBarPosition, is an
    // offset within the panel, not within the window.
    title = addText(panel, "fonts/title64_ui", nullptr, 0x44, kTitlePosition, kTitleSize, Point{0, 0}, kTitleColour);
    // The caption's box spans the whole window, while the title above is boxed within the panel.
    caption = addText(this, "fonts/title64_ui", "loading", 0x04, Point{0, 0}, size, Point{-2, 0}, kCaptionColour);
}

LoadingScreen::~LoadingScreen()
{
    // The pictures go with the children, which only point at the atlases.
    removeAllChildren();
    delete m_atlas;
    delete m_backgroundAtlas;
}

void LoadingScreen::setText(const velmara::String& value)
{
    // The copy kept here is what text() returns. The label is laid out at once with the new value.
    m_text = value;
    title->label.setText(value);
    title->label.rebuild();
}

// Values are clamped to 0..1: 1.5 gives 1, -0.2 gives 0, and 0.4 is kept as it is.
void LoadingScreen::setProgress(float value)
{
    // NaN counts as no progress.
    bar->value = value >= 1.0f ? 1.0f : (value > 0.0f ? value : 0.0f);
}

float LoadingScreen::progress() const
{
    return bar->value;
}

} // namespace ruvo
