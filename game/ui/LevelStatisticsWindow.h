// The statistics window at the end of a level: points for the time and
// the stock left, their sum and up to three coins; replay or continue.
#pragma once

#include "engine/ui/Window.h"

#include <cstdint>

namespace velmara::ui {
class Button;
class Image;
class Text;
}

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class Level;

// What the window shows of a level.
struct LevelTallies {
    uint32_t timePoints = 0;
    uint32_t coins = 0;
    uint32_t resourcePoints = 0;
    uint32_t total = 0;
};

class LevelStatisticsWindow : public velmara::ui::Window {
public:
    static constexpr uint32_t kBackgroundFrame = 79;
    static constexpr uint32_t kCoinFrame = 80;

    // On "interface/ingame.tai"; hidden until the level shows it.
    LevelStatisticsWindow();
    ~LevelStatisticsWindow() override;

    // While shown: the figures of g_level written, the window updated, then
    // the buttons pressed in it acted on.
    void update(float dt, velmara::ui::Point cursor) override;
    // A backdrop darkening the target by up to a half, then the window.
    void draw() override;

    // Time points and coins by the share of the play time left (the tiers
    // of the level's own reward, two coins fewer), resource points from the
    // stock left; all 0 without a level.
    static LevelTallies computeTallies(const Level* level);
    // The backdrop's alpha byte: effective alpha x 127, held within 0..255.
    static uint8_t backdropAlpha(float effectiveAlpha);

    // A 0.25 s fade-out.
    void close();

    velmara::ui::Button* replayButton = nullptr;
    velmara::ui::Button* continueButton = nullptr;
    velmara::ui::Image* coinImages[3] = {};
    velmara::ui::Text* timeText = nullptr;
    velmara::ui::Text* resourceText = nullptr;
    velmara::ui::Text* totalText = nullptr;

private:
    velmara::ui::Button* addButton(const char* key, velmara::ui::Point position);
    void showTallies(const LevelTallies& tallies);
    void handleButton(const velmara::ui::Widget* sender);

    velmara::video::TextureAtlas* m_atlas = nullptr;
};

extern LevelStatisticsWindow* g_levelStatisticsWindow;

} // namespace ruvo
