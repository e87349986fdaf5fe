// The credits: pages of one or two columns of headers and names from the
// localised texts, each fading in, standing and fading out on an
// eight-second cycle; a click hurries the page, and after the last page the
// first comes again. A button and Escape lead back to the main menu.
#pragma once

#include "engine/core/String.h"
#include "engine/ui/Window.h"
#include "engine/video/Sprite.h"
#include "game/ui/WorldMapParts.h"

#include <cstdint>

namespace velmara::ui {
class Text;
}

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class CreditsScreen;

// The bottom-left plate with "btn_menu".
class CreditsUILeftPart : public WorldMapCommandPart {
public:
    explicit CreditsUILeftPart(velmara::video::TextureAtlas* atlas);

    void onEvent(uint32_t code, velmara::ui::Widget* sender) override;
    // Escape leads back to the main menu as well.
    void update(float dt, velmara::ui::Point cursor) override;

    // The next page's texts into the screen's columns; after the last page
    // with texts the first comes again.
    static void fillTexts(CreditsScreen& screen);
};

class CreditsScreen : public velmara::ui::Window {
public:
    static constexpr float kPageSeconds = 8.0f;
    static constexpr int32_t kCanvasWidth = 1366;
    static constexpr int32_t kCanvasHeight = 768;

    CreditsScreen();
    ~CreditsScreen() override;

    // Back to the first page, fading in.
    void restart();
    // The panel, the page's cycle and a click that hurries it.
    void updateTexts(float dt, velmara::ui::Point cursor);
    void update(float dt, velmara::ui::Point cursor) override { updateTexts(dt, cursor); }
    void draw() override;

    // "credits<NN>_<column>_<part>" of a page.
    static velmara::String pageKey(int32_t page, int32_t column, const char* part);
    // The origin that centres the design canvas on a target of that size.
    static velmara::ui::Point screenCentreOffset(int32_t width, int32_t height);

    velmara::ui::Text* headers[2] = {nullptr, nullptr};
    velmara::ui::Text* names[2] = {nullptr, nullptr};
    int32_t page = 0;
    bool singleColumn = true;
    float pageTimer = kPageSeconds;
    // The columns' alpha this frame.
    uint8_t textAlpha = 0;
    velmara::ui::Text* title = nullptr;
    CreditsUILeftPart* panel = nullptr;

private:
    velmara::video::TextureAtlas* m_backgroundAtlas = nullptr;
    velmara::video::TextureAtlas* m_panelAtlas = nullptr;
    velmara::video::Sprite m_background;
};

extern CreditsScreen* g_creditsScreen;

} // namespace ruvo
