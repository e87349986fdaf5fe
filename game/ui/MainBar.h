// The bar of the level's stock, free workers, time with its coins, running
// bonus timers and the menu button.
#pragma once

#include "engine/core/String.h"
#include "engine/particlesystem/Emitter.h"
#include "engine/ui/Window.h"

#include <cstdint>

namespace velmara::ui {
class Button;
class Image;
class Progess;
}

namespace velmara::video {
class Font;
class TextLabel;
class TextureAtlas;
}

namespace ruvo {

class MiracleDropTimerShower;

class MainBar : public velmara::ui::Window {
public:
    // The counters in the order of the level's stock, then the free workers.
    static constexpr uint32_t kCounterCount = 6;
    static constexpr uint32_t kWorkersCounter = 5;
    static constexpr uint32_t kCoinCount = 3;
    static constexpr uint32_t kShowerCount = 3;
    // The counters' fonts, from the largest down.
    static constexpr uint32_t kCounterFontCount = 3;
    // Not a value of the level: the first update writes every text.
    static constexpr uint32_t kUnknownValue = 0xFFFFFFFFu;
    static constexpr uint32_t kRestColour = 0xFFFFFFFFu;
    static constexpr uint32_t kBlinkColour = 0xFFFFCC00u;

    // Loads "interface/ingame.tai", "interface/common.tai", the counters'
    // font and the coin emitter; what does not load is left out.
    MainBar();
    ~MainBar() override;

    // The frame from the level: time bar and coins, the window's own update,
    // the blinks, the counter texts and the bonus timers. point: the cursor
    // in target pixels.
    void updateFromLevel(float dt, velmara::ui::Point point);
    // At the aligned place: the widgets, the coin emitter over them, then
    // the six counters.
    void draw() override;
    // The menu button opens the in-game menu.
    void onEvent(uint32_t code, velmara::ui::Widget* sender) override;

    // The localised tooltip of what lies under the screen point; empty
    // where the bar has none or the key has no text.
    velmara::String tooltipAt(velmara::ui::Point point) const;
    // Where a tooltip of that size is placed for what lies under the point,
    // in screen pixels; the bar's corner for anything else.
    velmara::ui::Point tooltipAnchor(velmara::ui::Point point, velmara::ui::Size size) const;
    // The point lies on the counters, the time bar, a running bonus timer
    // or the menu button: the bar's tooltip is shown there.
    bool containsPoint(velmara::ui::Point point) const;

    // The counter's current text, as UTF-8.
    velmara::String counterText(uint32_t counter) const;
    // Gives the counter the largest font its text fits its well in.
    void fitCounter(uint32_t counter);

    // Children, held by the child lists.
    velmara::ui::Image* backgrounds[2] = {};
    velmara::ui::Progess* timeBar = nullptr;
    // Where the gold and the silver coin are lost, on the time bar.
    velmara::ui::Image* markers[2] = {};
    velmara::ui::Image* coinHolders[kCoinCount] = {};
    // From the top: the coin kept while any time is left, silver, gold.
    velmara::ui::Image* coins[kCoinCount] = {};
    MiracleDropTimerShower* showers[kShowerCount] = {};
    velmara::ui::Button* menuButton = nullptr;

    // Bursts at a coin as it starts to fade.
    velmara::particlesystem::Emitter emitter;
    bool emitterLoaded = false;

    // Owned, in counter order.
    velmara::video::TextLabel* counters[kCounterCount] = {};
    uint32_t remembered[kCounterCount];
    // 1 at the start of a blink, back to 0 over half a second.
    float blinks[kCounterCount] = {};
    // How many times a counter text was laid out again.
    uint32_t layouts = 0;

private:
    // A key's text, empty when the table does not hold it.
    static velmara::String tooltipText(const char* key);
    // The key of the point relative to the bar, or null.
    const char* tooltipKey(velmara::ui::Point local) const;
    // The bonus timer under the point relative to the bar, null when none
    // runs there.
    const MiracleDropTimerShower* showerAt(velmara::ui::Point local) const;
    // The menu button is shown and hovered.
    bool menuButtonHovered() const;
    velmara::ui::Point relative(const velmara::ui::Widget* widget) const;

    void updateTime();
    void updateCounters(float dt);
    void updateShowers();
    // Gives the counter the font and its letter spacing.
    void useCounterFont(uint32_t counter, uint32_t font);

    velmara::video::TextureAtlas* m_ingame = nullptr;
    velmara::video::TextureAtlas* m_common = nullptr;
    // From the font cache, which keeps them; null when not loaded.
    velmara::video::Font* m_counterFonts[kCounterFontCount] = {};
};

extern MainBar* g_mainBar;

} // namespace ruvo
