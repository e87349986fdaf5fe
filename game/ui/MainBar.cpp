// The main bar: the counters, the time bar with its coins, the bonus timers
// and the menu button, and the tooltips of each.
#include "game/ui/MainBar.h"
#include "game/ui/ModalWindow.h"

#include "engine/core/Math.h"
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Drawing.h"
#include "engine/ui/Image.h"
#include "engine/ui/Progess.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/IRender2D.h"
#include "engine/video/TextLabel.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/app/Settings.h"
#include "game/app/StringTable.h"
#include "game/level/Level.h"
#include "game/ui/InGameMenu.h"
#include "game/ui/MiracleDropTimerShower.h"
#include "game/ui/WindowFade.h"
#include "game/ui/WindowParts.h"

#include <algorithm>

namespace ruvo {

using velmara::math::clampUnit;

namespace {

using velmara::ui::Point;
using velmara::ui::Size;

constexpr uint32_t kAlignLeftTop = velmara::ui::ALIGN_LEFT | velmara::ui::ALIGN_TOP;
constexpr Size kBarSize{844, 437};
constexpr uint32_t kBackgroundFrames[2] = {0, 1};
constexpr Point kSecondBackground{0, 99};
constexpr uint32_t kCoinHolderFrame = 2;
constexpr uint32_t kTimeBarFrame = 4;
constexpr uint32_t kMarkerFrame = 5;
constexpr uint32_t kCoinFrame = 6;
constexpr Point kTimeBarPlace{17, 95};
// The markers hang 9 pixels to the left of the time bar and are lifted 11 pixels above their
// threshold's line.
constexpr int32_t kMarkerX = -9;
constexpr int32_t kMarkerLift = 11;
// Inside the second background picture, from the top.
constexpr Point kCoinPlaces[MainBar::kCoinCount] = {{46, -26}, {46, 26}, {46, 78}};
// The three bonus timers continue the coins' column below them, 52 pixels apart like the coins.
constexpr Point kShowerPlaces[MainBar::kShowerCount] = {{46, 130}, {46, 182}, {46, 234}};
// The button's four looks on "interface/common.tai", and its place in the
// corner the counters and the time bar leave free.
constexpr ButtonLooks kMenuButtonLooks = {{2, 3, 4, 5}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}};
constexpr Point kMenuButtonPlace{20, 12};

// The dark wells the counter texts stand in on the bar's picture, in
// counter order (rock, wood, food, sandal, mana, workers); left to right
// they run food, wood, rocks, sandal, mana, workers.
struct CounterWell {
    int32_t left;
    int32_t width;
};
// Each counter's text box is its well's width less kCounterInset, and draw places it kCounterInset
// pixels in from the well's left edge.
constexpr CounterWell kCounterWells[MainBar::kCounterCount] = {{477, 80}, {357, 80}, {232, 80},
                                                              {607, 80}, {732, 80}, {852, 50}};
constexpr int32_t kCounterInset = 4;
constexpr int32_t kCounterY = 16;
constexpr int32_t kCounterBoxHeight = 40;
constexpr int32_t kCounterLineLift = 9;
// From the largest down: a counter takes the first font its text fits its
// well in, so that four digits and their group separator stay whole (the
// counter font's digits are 30 pixels wide, and the workers' well is only
// 50). The box ends at the well, so a longer count is cut there rather than
// run under the next counter.
struct CounterFont {
    const char* name;
    int32_t letterSpacing;
};
constexpr CounterFont kCounterFonts[MainBar::kCounterFontCount] = {
    {"fonts/plain55_mainbar", -3}, {"fonts/plain32bold", -1}, {"fonts/title20_ui", 0}};
constexpr uint32_t kCounterAlignment = velmara::video::TextLabel::kAlignLeft | velmara::video::TextLabel::kAlignMiddle;

// The counter row's tooltip areas, left to right, with the x at which the
// tooltip hangs centred below.
struct CounterArea {
    int32_t left;
    int32_t right;  // included
    const char* key;
    int32_t anchorX;
};
// The areas touch end to end from 177 to 906 with right edges included, so the row has no gaps.
// containsPoint and tooltipAnchor take the first left and the last right as the row's extent.
constexpr CounterArea kCounterAreas[] = {
    {177, 316, "tooltip_resources_food", 247},   {317, 441, "tooltip_resources_wood", 379},
    {442, 561, "tooltip_resources_rocks", 502},  {562, 691, "tooltip_resources_sandal", 627},
    {692, 816, "tooltip_resources_mana", 754},   {817, 906, "tooltip_resources_workers", 862},
};
constexpr int32_t kCounterRowTop = 10;
constexpr int32_t kCounterRowBottom = 59;
constexpr int32_t kCounterTooltipY = 73;
constexpr int32_t kTimeBarLeft = 8;
constexpr int32_t kTimeBarRight = 45;
constexpr int32_t kTimeBarTop = 73;
constexpr int32_t kTimeBarBottom = 409;
constexpr Point kTimeBarTooltip{47, 241};
constexpr Point kMenuTooltip{102, 73};

// Indexed by a shower's kind. Kind 0 gets no tooltip, and kinds past the table's end get none
// either.
const char* const kBonusKeys[] = {nullptr,         "tooltip_sandals",        "tooltip_cup_of_fertility",
                                  "tooltip_scales", "tooltip_horn_of_plenty", "tooltip_shield"};

// This is a half-open test, so a point on the right or bottom edge is outside. The counter and
// time-bar checks instead include their bounds.
bool inside(Point local, Point at, Size size)
{
    return local.x >= at.x && local.x < at.x + size.width && local.y >= at.y && local.y < at.y + size.height;
}

} // namespace

MainBar::MainBar()
{
    using velmara::ui::Image;
    alignment = kAlignLeftTop;
    size = kBarSize;
    // Both atlases belong to the bar: the destructor deletes them after the children that draw
    // from them.
    m_ingame = velmara::video::loadAtlas("interface/ingame");
    m_common = velmara::video::loadAtlas("interface/common");

    backgrounds[0] = addImage(this, m_ingame, kBackgroundFrames[0], Point{0, 0});
    // The second background sits 99 pixels down, and the coin holders and the bonus timers are
    // placed inside it.
    backgrounds[1] = addImage(this, m_ingame, kBackgroundFrames[1], kSecondBackground);

    timeBar = new velmara::ui::Progess(m_ingame);
    timeBar->frames[0] = kTimeBarFrame;
    timeBar->frames[1] = kTimeBarFrame;
    timeBar->direction = velmara::ui::Progess::FROM_BOTTOM;
    timeBar->updateAppearance();
    timeBar->setPosition(kTimeBarPlace);
    velmara::ui::Widget::setParent(timeBar, this);
    timeBar->release();
    const float height = static_cast<float>(timeBar->size.height);
    const float thresholds[2] = {g_balance.time.gold, g_balance.time.silver};
    for (unsigned i = 0; i < 2; ++i) {
        // Each marker goes where the top of the bottom-filled bar stands at that threshold. With a
        // bar 300 pixels high and a threshold of 0.5, that is 150 - 11 = 139 pixels from the bar's
        // top. The thresholds are read only here, in the constructor.
        const int32_t y = static_cast<int32_t>((1.0f - thresholds[i]) * height) - kMarkerLift;
        markers[i] = addImage(timeBar, m_ingame, kMarkerFrame, Point{kMarkerX, y});
    }

    for (unsigned i = 0; i < kCoinCount; ++i) {
        coinHolders[i] = addImage(backgrounds[1], m_ingame, kCoinHolderFrame, kCoinPlaces[i]);
        coins[i] = addImage(coinHolders[i], m_ingame, kCoinFrame, Point{0, 0});
        const Size holder = coinHolders[i]->size;
        const Size coin = coins[i]->size;
        // Centres the coin in its holder: a 60 by 60 holder with a 40 by 40 coin puts the coin at
        // (10, 10).
        coins[i]->setPosition(Point{(holder.width - coin.width) / 2, (holder.height - coin.height) / 2});
    }
    // When the emitter fails to load, updateFromLevel and draw skip it, but updateTime still
    // writes its fields.
    emitterLoaded = emitter.load(velmara::String("particles/time_coin_up.emt"));

    for (unsigned i = 0; i < kShowerCount; ++i) {
        showers[i] = new MiracleDropTimerShower(m_ingame);
        showers[i]->setPosition(kShowerPlaces[i]);
        velmara::ui::Widget::setParent(showers[i], backgrounds[1]);
        showers[i]->release();
    }

    menuButton = addButton(this, m_common, velmara::video::FontCache::get("fonts/plain32bold"), kMenuButtonLooks,
                           "btn_menu", kMenuButtonPlace);

    for (uint32_t f = 0; f < kCounterFontCount; ++f)
        m_counterFonts[f] = velmara::video::FontCache::get(kCounterFonts[f].name);
    for (uint32_t i = 0; i < kCounterCount; ++i) {
        counters[i] = new velmara::video::TextLabel(nullptr);
        counters[i]->setBoxSize(kCounterWells[i].width - kCounterInset, kCounterBoxHeight);
        // Every counter starts in the largest font; fitCounter steps down later when a count is
        // too wide.
        useCounterFont(i, 0);
        counters[i]->setAlignment(kCounterAlignment);
        counters[i]->setColor(kRestColour);
        remembered[i] = kUnknownValue;
    }
}

MainBar::~MainBar()
{
    // The counter labels are not children of the window, so they are deleted here by hand.
    for (velmara::video::TextLabel* label : counters)
        delete label;
    // The pictures go before the atlases they show.
    removeAllChildren();
    delete m_common;
    delete m_ingame;
}

// The time bar and coins are set before the children update, and the counters and timers after it.
// Only then are dirty labels laid out, so each label is laid out at most once per call, and
// layouts counts how many were.
void MainBar::updateFromLevel(float dt, Point point)
{
    if (g_level != nullptr)
        updateTime();
    // 3.
    Window::update(dt, point);
    if (g_level != nullptr) {
        updateCounters(dt);
        updateShowers();
    }
    // 9.
    if (emitterLoaded)
        emitter.update(dt);
    for (velmara::video::TextLabel* label : counters) {
        if (!label->isDirty())
            continue;
        label->rebuild();
        ++layouts;
    }
}

void MainBar::updateTime()
{
    const Level& level = *g_level;
    // 1. A level without a play time has no time limit: nothing is lost.
    const bool limited = level.playTime > 0.0f;
    const float share = limited ? level.timeLeft / level.playTime : 1.0f;
    // clampUnit keeps the bar within 0..1 when the time left exceeds the play time or has gone
    // below 0.
    timeBar->value = clampUnit(share);
    // 2. Each coin fades out over the second after the time crosses its
    // threshold; the emitter bursts at it as the fade begins. The coins
    // follow the share itself, not the bar: held at 0, the last coin
    // would never go once the time has run out.
    const float thresholds[kCoinCount] = {0.0f, g_balance.time.silver, g_balance.time.gold};
    // second is one second as a share of the play time: for a 100-second level it is 0.01.
    const float second = limited ? 1.0f / level.playTime : 0.0f;
    for (uint32_t i = 0; i < kCoinCount; ++i) {
        velmara::ui::Image* coin = coins[i];
        // v is 1 or more while the share is at or above the threshold, and it reaches 0 one second
        // later. With a play time of 100 s and a threshold of 0.5, a share of 0.495 gives (0.495 -
        // 0.49) / 0.01 = 0.5. Shares above 1 count as 1, and without a limit every coin stays at
        // 1.
        const float v = limited ? (std::min(share, 1.0f) - (thresholds[i] - second)) / second : 1.0f;
        // The burst fires once per coin, because the opacity written below drops under 0.99 in
        // this same call, so the next frame fails this test.
        if (v <= 0.99f && coin->opacity > 0.99f) {
            const Point at = coin->getAbsolutePosition();
            emitter.position = velmara::Vector2{static_cast<float>(at.x + coin->size.width / 2),
                                                static_cast<float>(at.y + coin->size.height / 2)};
            // Resetting age and the spawn accumulator restarts the burst from its beginning.
            // prewarm is called only on a loaded emitter that carries the flag.
            emitter.active = 1;
            emitter.age = 0.0f;
            emitter.spawnAccumulator = 0.0f;
            if (emitterLoaded && (emitter.flags & velmara::particlesystem::Emitter::kPrewarm) != 0)
                emitter.prewarm();
        }
        // Tested against last frame's opacity, so the emitter stops only on the frame in which the
        // coin first reaches 0.
        if (v <= 0.0f && coin->opacity > 0.0f)
            emitter.active = 0;
        coin->opacity = clampUnit(v);
    }
}

void MainBar::updateCounters(float dt)
{
    Level& level = *g_level;
    uint32_t values[kCounterCount];
    // The first kStockCount counters mirror the stock in its own order; the workers counter comes
    // from the level's free workers.
    std::copy(level.stock, level.stock + Level::kStockCount, values);
    values[kWorkersCounter] = level.countFreeWorkers();
    // 4.
    for (float& blink : blinks)
        blink = std::max(0.0f, blink - 2.0f * dt);
    // 5. Only what rose blinks.
    const bool changed = level.stockChanged;
    // The flag is cleared here, so a rise makes its counter blink only in the update that sees it.
    level.stockChanged = false;
    if (changed) {
        for (uint32_t i = 0; i < kCounterCount; ++i) {
            // Compared against the values last written, before they are replaced below.
            if (values[i] > remembered[i])
                blinks[i] = 1.0f;
        }
    }
    // 6. The stock texts are rewritten together, the workers on their own.
    if (!std::equal(values, values + Level::kStockCount, remembered)) {
        for (uint32_t i = 0; i < Level::kStockCount; ++i) {
            remembered[i] = values[i];
            counters[i]->setText(formatNumber(values[i]));
            fitCounter(i);
        }
    }
    if (values[kWorkersCounter] != remembered[kWorkersCounter]) {
        remembered[kWorkersCounter] = values[kWorkersCounter];
        counters[kWorkersCounter]->setText(formatNumber(values[kWorkersCounter]));
        fitCounter(kWorkersCounter);
    }
    // 7. setColor marks the text for a new layout only when it changes.
    for (uint32_t i = 0; i < kCounterCount; ++i)
        counters[i]->setColor(lerpColor(kRestColour, kBlinkColour, blinks[i]));
}

void MainBar::useCounterFont(uint32_t counter, uint32_t font)
{
    velmara::video::TextLabel& label = *counters[counter];
    velmara::video::Font* chosen = m_counterFonts[font];
    label.setFont(chosen);
    // A missing font gives a line height of 0, so the spacing becomes -kCounterLineLift.
    const int32_t lineHeight = chosen != nullptr ? chosen->lineHeight() : 0;
    label.setSpacing(kCounterFonts[font].letterSpacing, lineHeight - kCounterLineLift);
}

void MainBar::fitCounter(uint32_t counter)
{
    velmara::video::TextLabel& label = *counters[counter];
    const int32_t room = label.boxWidth();
    // last ends as the last loaded font tried, which is the smallest one present. With no font
    // loaded it stays 0.
    uint32_t last = 0;
    for (uint32_t f = 0; f < kCounterFontCount; ++f) {
        if (m_counterFonts[f] == nullptr)
            continue;
        last = f;
        useCounterFont(counter, f);
        // The first font whose layoutLine result fits the box width is kept.
        if (label.layoutLine(0, nullptr) <= room)
            return;
    }
    // Nothing fits: the smallest font loses the least.
    useCounterFont(counter, last);
}

void MainBar::updateShowers()
{
    // 8. The level keeps how long each effect has run; the sweep shows what
    // is left of it.
    for (uint32_t i = 0; i < kShowerCount; ++i) {
        const DropEffect& effect = g_level->effects[i];
        MiracleDropTimerShower* shower = showers[i];
        shower->setKind(static_cast<int32_t>(effect.kind));
        // Shows the share of the effect still to run: 10 s elapsed of 40 gives 1 - 10 / 40 = 0.75.
        // A duration of 0 or less shows 0.
        shower->value = effect.duration > 0.0f ? clampUnit(1.0f - effect.elapsed / effect.duration) : 0.0f;
    }
}

void MainBar::draw()
{
    if (!isVisible())
        return;
    // The emitter draws over the window's pictures, and the counter labels draw over both.
    Window::draw();
    velmara::video::IRender2D* render = velmara::video::g_render2D;
    if (render != nullptr && emitterLoaded)
        render->drawEmitter(emitter);
    for (uint32_t i = 0; i < kCounterCount; ++i) {
        velmara::video::TextLabel& label = *counters[i];
        const int32_t x = position.x + kCounterWells[i].left + kCounterInset;
        const int32_t y = position.y + kCounterY;
        // The labels follow the bar's position on each draw, and setPosition is called only when
        // that position changed.
        if (label.x() != x || label.y() != y)
            label.setPosition(x, y);
        velmara::ui::drawText(label);
    }
}

void MainBar::onEvent(uint32_t code, velmara::ui::Widget*)
{
    // Any click reported to the bar opens the in-game menu, whatever widget sent it. The button
    // sound plays even when there is no menu.
    if (code != velmara::ui::EVENT_CLICKED)
        return;
    // As the Escape key opens it.
    if (g_inGameMenu != nullptr)
        openModal(g_inGameMenu);
    playButtonSound();
}

velmara::String MainBar::tooltipText(const char* key)
{
    return findLocalized(key);
}

Point MainBar::relative(const velmara::ui::Widget* widget) const
{
    const Point at = widget->getAbsolutePosition();
    const Point bar = getAbsolutePosition();
    return Point{at.x - bar.x, at.y - bar.y};
}

const MiracleDropTimerShower* MainBar::showerAt(Point local) const
{
    for (const MiracleDropTimerShower* shower : showers) {
        if (shower->kind != 0 && inside(local, relative(shower), shower->size))
            return shower;
    }
    return nullptr;
}

bool MainBar::menuButtonHovered() const
{
    // The button counts as hovered only while it and all of its parents are shown and it is in its
    // hover look.
    return velmara::ui::Widget::isShownWithParents(menuButton) && menuButton->state == velmara::ui::Button::LOOK_HOVER;
}

const char* MainBar::tooltipKey(Point local) const
{
    // The areas are checked in order: counters, time bar, bonus timers, then the menu button. The
    // first area that holds the point gives the key.
    if (local.y >= kCounterRowTop && local.y <= kCounterRowBottom) {
        for (const CounterArea& area : kCounterAreas) {
            if (local.x >= area.left && local.x <= area.right)
                return area.key;
        }
    }
    if (local.y >= kTimeBarTop && local.y <= kTimeBarBottom && local.x >= kTimeBarLeft && local.x <= kTimeBarRight)
        return "tooltip_timebar";
    if (const MiracleDropTimerShower* shower = showerAt(local))
        return shower->kind > 0 && shower->kind < int32_t(std::size(kBonusKeys)) ? kBonusKeys[shower->kind] : nullptr;
    // Unlike containsPoint, this needs the button in its hover look as well as the point over its
    // box.
    if (menuButtonHovered() && inside(local, relative(menuButton), menuButton->size))
        return "tooltip_menubutton";
    return nullptr;
}

velmara::String MainBar::tooltipAt(Point point) const
{
    // The screen point is made relative to the bar's aligned place, since the areas are in bar
    // coordinates.
    const Point bar = getAlignedPosition();
    return tooltipText(tooltipKey(Point{point.x - bar.x, point.y - bar.y}));
}

Point MainBar::tooltipAnchor(Point point, Size tooltip) const
{
    const Point bar = getAlignedPosition();
    const Point local{point.x - bar.x, point.y - bar.y};
    Point anchor{0, 0};
    // Here the menu button is tested first, unlike in tooltipKey. A counter's tooltip is centred
    // below its area: over food (anchorX 247), a 120-wide tooltip starts at x 187, y 73.
    if (menuButtonHovered() && inside(local, relative(menuButton), menuButton->size)) {
        anchor = kMenuTooltip;
    } else if (local.y >= kCounterRowTop && local.y <= kCounterRowBottom && local.x >= kCounterAreas[0].left &&
               local.x <= kCounterAreas[std::size(kCounterAreas) - 1].right) {
        for (const CounterArea& area : kCounterAreas) {
            if (local.x >= area.left && local.x <= area.right)
                anchor = Point{area.anchorX - tooltip.width / 2, kCounterTooltipY};
        }
    } else if (local.y >= kTimeBarTop && local.y <= kTimeBarBottom && local.x >= kTimeBarLeft &&
               local.x <= kTimeBarRight) {
        // Beside the time bar, centred vertically on y 241.
        anchor = Point{kTimeBarTooltip.x, kTimeBarTooltip.y - tooltip.height / 2};
    } else if (const MiracleDropTimerShower* shower = showerAt(local)) {
        const Point at = relative(shower);
        // To the right of the timer, centred on the timer's middle.
        anchor = Point{at.x + shower->size.width, at.y + shower->size.height / 2 - tooltip.height / 2};
    }
    // With no area matched, the anchor is the bar's own corner. The result is turned back into
    // screen coordinates.
    return Point{bar.x + anchor.x, bar.y + anchor.y};
}

bool MainBar::containsPoint(Point point) const
{
    const Point bar = getAlignedPosition();
    const Point local{point.x - bar.x, point.y - bar.y};
    if (local.y >= kCounterRowTop && local.y <= kCounterRowBottom && local.x >= kCounterAreas[0].left &&
        local.x <= kCounterAreas[std::size(kCounterAreas) - 1].right)
        return true;
    if (local.y >= kTimeBarTop && local.y <= kTimeBarBottom && local.x >= kTimeBarLeft && local.x <= kTimeBarRight)
        return true;
    if (showerAt(local) != nullptr)
        return true;
    // The menu button's whole box counts here, whether hovered or not.
    return inside(local, relative(menuButton), menuButton->size);
}

velmara::String MainBar::counterText(uint32_t counter) const
{
    // An out-of-range counter, or a label without text, gives an empty string.
    if (counter >= kCounterCount || counters[counter]->text() == nullptr)
        return velmara::String();
    char buffer[64];
    // The label's wide text is converted to UTF-8 through a 64-byte stack buffer.
    velmara::wideToUtf8(buffer, sizeof(buffer), counters[counter]->text());
    return velmara::String(buffer);
}

} // namespace ruvo
