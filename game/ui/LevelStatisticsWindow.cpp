// The level statistics window.
#include "game/ui/LevelStatisticsWindow.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextLabel.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/GameApp.h"
#include "game/app/Profiles.h"
#include "game/app/Settings.h"
#include "game/app/StringTable.h"
#include "game/level/Level.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/WindowParts.h"

namespace ruvo {

namespace {

using velmara::ui::Point;
using velmara::ui::Size;

// The window's size when its background frame is missing, and a button's
// when its frames are: the layout below still fits and can be pressed.
constexpr Size kWindowSize{464, 470};
constexpr Size kButtonSize{150, 48};
constexpr Size kTitleSize{336, 87};
constexpr Size kLineSize{300, 30};
constexpr ButtonLooks kButtonLooks = menuButtonLooks(74, 75, 76, 77);
// Parchment on the window's dark wood.
constexpr uint32_t kFigureColour = 0xFFF1E2B8;
// The figures and the button captions: a 40-pixel line would run the three
// figure lines into each other and "Continue" past its button.
constexpr const char* kPlainFont = "fonts/plain32bold";

uint32_t clampSum(uint64_t value)
{
    return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

} // namespace

LevelStatisticsWindow::LevelStatisticsWindow()
{
    alignment = velmara::ui::ALIGN_CENTER | velmara::ui::ALIGN_MIDDLE;
    m_atlas = velmara::video::TextureAtlas::load("interface/ingame", nullptr);

    velmara::ui::Image* background = addImage(this, m_atlas, kBackgroundFrame, Point{0, 0});
    size = hasFrame(m_atlas, kBackgroundFrame) ? background->size : kWindowSize;

    // The layout sets the title's baseline 20 pixels above its line's foot;
    // centred in its box our glyphs sit right without that lift, which would
    // cut their tops off at the box.
    addText(this, "fonts/title75_ui", "wnd_statistics_hndl", 0x44,
            Point{(size.width - kTitleSize.width) / 2, kWindowTitleTop}, kTitleSize, Point{-4, 0}, 0xFFFFFFFF);
    // The caption heads the three figures.
    addText(this, kPlainFont, "stat_points", 0x44, Point{82, 240}, kLineSize, Point{0, 0}, kFigureColour);

    // Side by side in the middle, as wide as the in-game menu's buttons of
    // the same picture, whose captions they must hold.
    replayButton = addButton("btn_replay", Point{31, 388});
    continueButton = addButton("btn_continue", Point{251, 388});

    static const Point kCoinPositions[3] = {{138, 163}, {209, 163}, {280, 163}};
    static const char* const kCoinNames[3] = {"coin1", "coin2", "coin3"};
    for (int i = 0; i < 3; ++i) {
        coinImages[i] = addImage(this, m_atlas, kCoinFrame, kCoinPositions[i]);
        coinImages[i]->name = kCoinNames[i];
    }
    timeText = addText(this, kPlainFont, nullptr, 0x44, Point{82, 277}, kLineSize, Point{0, 0}, kFigureColour);
    timeText->name = "stat_time";
    resourceText = addText(this, kPlainFont, nullptr, 0x44, Point{82, 305}, kLineSize, Point{0, 0}, kFigureColour);
    resourceText->name = "stat_res";
    totalText = addText(this, kPlainFont, nullptr, 0x44, Point{82, 340}, kLineSize, Point{0, 0}, kFigureColour);
    totalText->name = "stat_level";

    alpha = 0.0f;
    fadeSpeed = 0.0f;
}

LevelStatisticsWindow::~LevelStatisticsWindow()
{
    removeAllChildren();
    delete m_atlas;
}

velmara::ui::Button* LevelStatisticsWindow::addButton(const char* key, Point at)
{
    bool framed = true;
    for (uint32_t frame : kButtonLooks.frames)
        framed = framed && hasFrame(m_atlas, frame);
    velmara::ui::Button* button = ruvo::addButton(this, framed ? m_atlas : nullptr,
                                                  velmara::video::FontCache::get(kPlainFont), kButtonLooks, key, at);
    if (!framed)
        button->size = kButtonSize;
    return button;
}

LevelTallies LevelStatisticsWindow::computeTallies(const Level* level)
{
    LevelTallies tallies;
    if (level == nullptr)
        return tallies;
    // A level without a play time has no limit to beat: the top tier, as
    // the level rewards it.
    const bool timed = level->playTime > 0.0f;
    const float share = timed ? level->timeLeft / level->playTime : 1.0f;
    if (!timed || share >= g_balance.time.gold) {
        tallies.timePoints = 10000;
        tallies.coins = 3;
    } else if (share >= g_balance.time.silver) {
        tallies.timePoints = 5000;
        tallies.coins = 2;
    } else if (level->timeLeft > 0.0f) {
        tallies.timePoints = 2500;
        tallies.coins = 1;
    }
    // Stock order: rock, wood, food, sandal, mana.
    const uint32_t* stock = level->stock;
    tallies.resourcePoints = clampSum((uint64_t(stock[3]) + stock[1]) * 3 + (uint64_t(stock[2]) + stock[0]) * 2 + stock[4]);
    tallies.total = clampSum(uint64_t(tallies.timePoints) + tallies.resourcePoints);
    return tallies;
}

uint8_t LevelStatisticsWindow::backdropAlpha(float effectiveAlpha)
{
    return ruvo::backdropAlpha(effectiveAlpha, 127.0f);
}

void LevelStatisticsWindow::showTallies(const LevelTallies& tallies)
{
    timeText->label.setText(formatNumber(tallies.timePoints));
    resourceText->label.setText(formatNumber(tallies.resourcePoints));
    totalText->label.setText(formatNumber(tallies.total));
    for (uint32_t i = 0; i < 3; ++i) {
        const bool earned = tallies.coins >= i + 1;
        // Switched at once; only a change touches the coin.
        if (coinImages[i]->isVisible() != earned || coinImages[i]->fadeSpeed != 0.0f)
            coinImages[i]->fade(earned, -1.0f);
    }
}

void LevelStatisticsWindow::update(float dt, Point cursor)
{
    if (!isVisible())
        return;
    showTallies(computeTallies(g_level));
    // The buttons read the cursor against the place the window is drawn:
    // the middle of the game's target. The target bound now, during the
    // update, is the back buffer, of another size on most screens.
    centreWindow(*this);
    Window::update(dt, cursor);
    // What the buttons reported in this update; a close below runs an
    // update of its own, which starts the list over.
    const std::vector<Event> pressed = m_events;
    for (const Event& event : pressed) {
        if (event.code == velmara::ui::EVENT_CLICKED)
            handleButton(event.sender);
    }
}

void LevelStatisticsWindow::handleButton(const velmara::ui::Widget* sender)
{
    if (sender == nullptr)
        return;
    playButtonSound();
    if (sender == continueButton) {
        close();
    } else if (sender == replayButton) {
        // The win counts before the level starts over: its coins and
        // counters are the player's, and the next level opens.
        GameApp::storeLevelStatistics();
        startCurrentProfileLevel();
        close();
    }
}

void LevelStatisticsWindow::close()
{
    closeModal(this);
}

void LevelStatisticsWindow::draw()
{
    drawOverBackdrop(*this);
}

} // namespace ruvo
