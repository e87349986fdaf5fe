// The achievements screen.
#include "game/ui/AchievementsScreen.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Drawing.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/GameApp.h"
#include "game/app/Profile.h"
#include "game/app/Profiles.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenState.h"
#include "game/app/StringTable.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/ScreenWidgets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ruvo {

namespace {

constexpr uint32_t kDecorationFrames[2] = {0, 1};
constexpr uint32_t kTrackFrame = 2;
constexpr uint32_t kThumbFrame = 3;
constexpr int32_t kCanvasHeight = 768;
// The list's height in pixels and the room left under the last row.
constexpr int32_t kOneColumnHeight = 7950;
constexpr int32_t kTwoColumnHeight = 4050;
constexpr int32_t kBottomRoom = 190;
constexpr int32_t kTiers = 10;
constexpr uint32_t kTotalsColour = 0xFFF8B500;
constexpr ButtonLooks kButtonLooks = menuButtonLooks(14, 15, 16, 17);

// The pictures and colours for one state of an entry. The icon frame is iconBase plus the id, so
// id 3 shows frame 11 when earned and frame 64 when still open.
struct EntryLook {
    uint32_t frame;
    uint32_t iconBase;
    uint32_t badge;
    uint32_t titleColour;
    uint32_t textColour;
};

constexpr EntryLook kEarnedLook{4, 8, 6, 0xFFFAD049, 0xFF422002};
constexpr EntryLook kOpenLook{5, 61, 7, 0xFFCDCDCD, 0xFF272727};

// The slot owns the atlas, and reset drops any atlas it held before; the raw pointer is handed on
// to the sprites.
velmara::video::TextureAtlas* loadInto(std::unique_ptr<velmara::video::TextureAtlas>& slot, const char* name)
{
    slot.reset(velmara::video::TextureAtlas::load(name, nullptr));
    return slot.get();
}

// Sprites that are transparent or have no frame are skipped.
void drawSprite(const velmara::video::Sprite& sprite)
{
    if (sprite.alpha != 0 && sprite.currentFrame() != nullptr)
        velmara::ui::drawSprite(sprite, nullptr);
}

// "%NAME%" in the text becomes the number, grouped by thousands.
void replaceNumber(velmara::String& text, const char* marker, unsigned value)
{
    // Only the first marker is replaced; text without the marker stays as it is.
    const int at = text.find(marker);
    if (at >= 0)
        text.replace(static_cast<unsigned>(at), static_cast<unsigned>(std::strlen(marker)), formatNumber(value));
}

} // namespace

// The icon sprite spans every icon atlas that loaded, one or two.
AchievementEntry::AchievementEntry(velmara::video::TextureAtlas* frames,
                                   const std::vector<velmara::video::TextureAtlas*>& icons)
    : frame(frames), icon(uint32_t(icons.size()), icons.data()), badge(frames),
      title(velmara::video::FontCache::get("fonts/plain40b_ui")),
      text(velmara::video::FontCache::get("fonts/plain32bold"))
{
    title.setAlignment(velmara::video::TextLabel::kAlignLeft | velmara::video::TextLabel::kAlignMiddle);
    title.setBoxSize(kTextWidth, kTitleHeight);
    text.setAlignment(velmara::video::TextLabel::kAlignLeft);
    text.setBoxSize(kTextWidth, kBodyHeight);
    text.setWordWrap();
}

void AchievementEntry::set(int32_t achievement, bool isEarned)
{
    id = achievement;
    earned = isEarned;
    const EntryLook& look = earned ? kEarnedLook : kOpenLook;
    frame.setFrame(look.frame);
    // The icon frame comes from the entry look's iconBase plus the achievement id.
    icon.setFrame(look.iconBase + uint32_t(achievement));
    badge.setFrame(look.badge);
    char key[32];
    // "%02d" pads the id, so 12 gives "achievement12_title" and 3 gives "achievement03_title".
    std::snprintf(key, sizeof(key), "achievement%02d_title", achievement);
    title.setText(localize(key));
    std::snprintf(key, sizeof(key), "achievement%02d_text", achievement);
    text.setText(localize(key));
    title.setColor(look.titleColour);
    text.setColor(look.textColour);
}

void AchievementEntry::place(int32_t left, int32_t top)
{
    x = left;
    y = top;
    frame.x = left;
    frame.y = top;
    // The icon, the badge and the texts keep fixed offsets from the entry's corner.
    icon.x = left + 14;
    icon.y = top + 27;
    badge.x = left + 70;
    badge.y = top + 84;
    title.setPosition(left + kTextLeft, top + kTitleTop);
    text.setPosition(left + kTextLeft, top + kBodyTop);
}

void AchievementEntry::update(float dt)
{
    frame.update(dt);
    icon.update(dt);
    badge.update(dt);
}

void AchievementEntry::draw()
{
    drawSprite(frame);
    drawSprite(icon);
    drawSprite(badge);
    // The labels are rebuilt on every draw before they are drawn.
    title.rebuild();
    text.rebuild();
    velmara::ui::drawText(title);
    velmara::ui::drawText(text);
}

AchievementsUILeftPart::AchievementsUILeftPart(velmara::video::TextureAtlas* buttons)
{
    alignment = velmara::ui::ALIGN_LEFT | velmara::ui::ALIGN_TOP;
    size = velmara::ui::Size{AchievementsScreen::kListLeft, kCanvasHeight};
    title = addText(this, "fonts/title75_ui", "btn_achivements", 0x44, velmara::ui::Point{13, 28},
                    velmara::ui::Size{329, 80}, velmara::ui::Point{0, 0}, 0xFFF8E6B0);
    totals = addText(this, "fonts/plain55b_ui", nullptr, 0x44, velmara::ui::Point{0, 350},
                     velmara::ui::Size{365, 240}, velmara::ui::Point{0, 0}, kTotalsColour);
    velmara::video::Font* font = velmara::video::FontCache::get("fonts/plain40b_ui");
    ceremonialButton = addButton(this, buttons, font, kButtonLooks, "btn_ceremonial", velmara::ui::Point{88, 606});
    backButton = addButton(this, buttons, font, kButtonLooks, "btn_back", velmara::ui::Point{88, 676});
    for (velmara::ui::Button* button : {ceremonialButton, backButton}) {
        if (button->caption != nullptr)
            button->caption->setTextOffset(-3, 0);
    }
}

void AchievementsUILeftPart::leave()
{
    // Mode 1 leads back to the map or the ceremonial area; any other mode sets the next game state
    // to 2.
    if (mode == 1)
        GameApp::openMapOrCeremonialArea();
    else
        g_nextGameState = 2;
}

void AchievementsUILeftPart::onEvent(uint32_t code, velmara::ui::Widget* sender)
{
    // The base window handles the event first; only clicks from the two buttons lead anywhere and
    // play the sound.
    Window::onEvent(code, sender);
    if (code != velmara::ui::EVENT_CLICKED || sender == nullptr)
        return;
    if (sender == backButton)
        leave();
    else if (sender == ceremonialButton)
        g_nextGameState = 5;
    else
        return;
    playButtonSound();
}

void AchievementsUILeftPart::update(float dt, velmara::ui::Point cursor)
{
    Window::update(dt, cursor);
    // Escape leaves the screen the same way the back button does.
    if (takeKeyEvent(kEscapeDown))
        leave();
}

AchievementsUIRightPart::AchievementsUIRightPart(velmara::video::TextureAtlas* atlas)
{
    alignment = velmara::ui::ALIGN_RIGHT | velmara::ui::ALIGN_TOP;
    size = velmara::ui::Size{kWidth, kCanvasHeight};
    // The scrollbar gets the atlas only when it holds the thumb frame.
    auto* bar = new velmara::ui::Scrollbar(hasFrame(atlas, kThumbFrame) ? atlas : nullptr);
    bar->name = "scrollbar";
    bar->setFrame(kTrackFrame, true, true);
    bar->setFrame(kTrackFrame, false, true);
    bar->setFrame(kThumbFrame, true, false);
    bar->setFrame(kThumbFrame, false, false);
    bar->position = velmara::ui::Point{16, 24};
    int32_t thumbHeight = 0;
    if (hasFrame(atlas, kThumbFrame))
        thumbHeight = atlas->frames()[kThumbFrame].height;
    bar->setThumbPoint(velmara::ui::Point{-4, 0}, false);
    // The thumb travels from y 0 down to the bar's height minus the thumb's height, and never
    // below 0.
    bar->setThumbPoint(velmara::ui::Point{-4, std::max(bar->size.height - thumbHeight, 0)}, true);
    velmara::ui::Widget::setParent(bar, this);
    bar->release();
    scrollbar = bar;
}

void AchievementsUIRightPart::update(float dt, velmara::ui::Point cursor)
{
    Window::update(dt, cursor);
}

AchievementsScreen::AchievementsScreen()
    : background(loadInto(m_background, "interface/achievment_background")),
      decorations{velmara::video::Sprite(loadInto(m_atlas, "interface/achievements")),
                  velmara::video::Sprite(m_atlas.get())}
{
    loadInto(m_atlas2, "interface/achievements2");
    loadInto(m_buttons, "interface/map_interface");
    for (uint32_t i = 0; i < 2; ++i) {
        decorations[i].setFrame(kDecorationFrames[i]);
        decorations[i].x = kListLeft;
    }
    const velmara::video::AtlasFrame* lower = decorations[1].currentFrame();
    // The lower decoration sits on the bottom of the 768-pixel canvas.
    decorations[1].y = kCanvasHeight - (lower != nullptr ? lower->height : 0);
    std::vector<velmara::video::TextureAtlas*> icons;
    // Only atlases that loaded join the icon list.
    for (velmara::video::TextureAtlas* atlas : {m_atlas.get(), m_atlas2.get()}) {
        if (atlas != nullptr)
            icons.push_back(atlas);
    }
    entries.reserve(kEntryCount);
    for (int32_t id = 0; id < kEntryCount; ++id) {
        entries.push_back(std::make_unique<AchievementEntry>(m_atlas.get(), icons));
        // Entries start with only id 0 earned; refreshTotals later sets the real state from the
        // profile.
        entries.back()->set(id, id == 0);
    }
    leftPart = new AchievementsUILeftPart(m_buttons.get());
    rightPart = new AchievementsUIRightPart(m_atlas.get());
}

AchievementsScreen::~AchievementsScreen()
{
    release();
}

void AchievementsScreen::release()
{
    velmara::releaseReference(leftPart);
    velmara::releaseReference(rightPart);
    entries.clear();
}

bool AchievementsScreen::isEarned(const Profile* profile, int32_t id)
{
    // Id 0 always counts as earned. Ids 1 to 9 are tiers: with a highest tier of 4, ids 1 to 4 are
    // earned and 5 to 9 are not. Ids from 10 up read achievements[id - 1].
    if (id == 0)
        return true;
    if (profile == nullptr || id < 0 || id >= kEntryCount)
        return false;
    if (id < kTiers)
        return profile->highestEarnedOfFirstNine() >= id;
    return profile->achievements[id - 1];
}

void AchievementsScreen::refreshTotals(int32_t enteredMode)
{
    // Mode 2 keeps the previous mode. Each entry into the screen scrolls back to the top.
    if (enteredMode != 2)
        mode = enteredMode;
    if (leftPart != nullptr)
        leftPart->mode = mode;
    scrollTarget = 0.0f;
    scrollShown = 0.0f;
    if (rightPart != nullptr && rightPart->scrollbar != nullptr)
        rightPart->scrollbar->value = 0.0f;
    const Profile* profile = currentProfile();
    for (std::unique_ptr<AchievementEntry>& entry : entries)
        entry->set(entry->id, isEarned(profile, entry->id));
    velmara::String scores = localize("total_scores");
    replaceNumber(scores, "%TOTAL_SCORES%", profile != nullptr ? profile->counters[0] : 0);
    velmara::String coins = localize("total_coins");
    const int earnedCoins = profile != nullptr ? profile->sumGradesOverTwo() : 0;
    // A negative sum of coins is shown as 0.
    replaceNumber(coins, "%COINS_COUNT%", unsigned(std::max(earnedCoins, 0)));
    // Three coins for each level of the campaign.
    replaceNumber(coins, "%TOTAL_COINS_COUNT%", 3u * Profile::kLevelCount);
    scores.append('\n');
    scores.append(coins);
    if (leftPart != nullptr && leftPart->totals != nullptr)
        leftPart->totals->label.setText(scores);
    layout();
}

int32_t AchievementsScreen::columns() const
{
    const int32_t listWidth = g_renderTargetWidth - AchievementsUIRightPart::kWidth - kListLeft;
    // The width left between the two parts, divided by one entry's width, but at least one column.
    return std::max(listWidth / AchievementEntry::kWidth, 1);
}

int32_t AchievementsScreen::scrollRange() const
{
    // For two columns this is 4050 - 768 + 190 = 3472 pixels; for one column it is 7372.
    return (columns() == 1 ? kOneColumnHeight : kTwoColumnHeight) - kCanvasHeight + kBottomRoom;
}

void AchievementsScreen::layout()
{
    const int32_t listWidth = g_renderTargetWidth - AchievementsUIRightPart::kWidth - kListLeft;
    // scrollShown runs from 0 to 1; with two columns, 0.5 scrolls 1736 pixels.
    const int32_t scroll = int32_t(float(scrollRange()) * scrollShown);
    // The x that centres one entry in the list area.
    const int32_t single = kListLeft + (listWidth - AchievementEntry::kWidth) / 2;
    const int32_t count = int32_t(entries.size());
    for (int32_t i = 0; i < count; ++i) {
        AchievementEntry& entry = *entries[size_t(i)];
        if (columns() == 1) {
            entry.place(single, kFirstRowTop - scroll + i * kRowStep);
        } else if (i == count - 1) {
            // The last one alone in its row, in the middle.
            entry.place(single, kFirstRowTop - scroll + (i / 2) * kRowStep);
        } else {
            const int32_t half = listWidth / 2;
            // Each column is half the list, with the entry centred in it: i % 2 picks the column
            // and i / 2 the row, so i = 5 is the right column of row 2.
            entry.place(kListLeft + (half - AchievementEntry::kWidth) / 2 + (i % 2) * half,
                        kFirstRowTop - scroll + (i / 2) * kRowStep);
        }
    }
}

void AchievementsScreen::update(float dt, velmara::ui::Point cursor)
{
    velmara::ui::Scrollbar* bar = rightPart != nullptr ? rightPart->scrollbar : nullptr;
    // 1.
    const int32_t wheel = velmara::input::mouse::g_wheel;
    // Each wheel notch moves the target by kWheelStep, clamped to 0..1, and the bar is moved to
    // match; a positive wheel scrolls toward the top.
    if (wheel != 0) {
        scrollTarget = std::clamp(scrollTarget - float(wheel) * kWheelStep, 0.0f, 1.0f);
        if (bar != nullptr)
            bar->setValue(scrollTarget);
    }
    // 2.
    if (bar != nullptr && std::fabs(bar->value - scrollTarget) > FLT_EPSILON) {
        // The bar's value no longer matches the target, so the user moved it; the list jumps there
        // without easing.
        scrollTarget = bar->value;
        scrollShown = bar->value;
    }
    // 3.
    const float step = kEaseSpeed * dt;
    if (std::fabs(scrollTarget - scrollShown) <= step)
        scrollShown = scrollTarget;
    else
        scrollShown += scrollTarget > scrollShown ? step : -step;
    // 4.
    layout();
    // 5.
    background.update(dt);
    for (velmara::video::Sprite& sprite : decorations)
        sprite.update(dt);
    for (std::unique_ptr<AchievementEntry>& entry : entries)
        entry->update(dt);
    leftPart->update(dt, cursor);
    rightPart->update(dt, cursor);
}

void AchievementsScreen::draw()
{
    drawSprite(background);
    for (const velmara::video::Sprite& sprite : decorations)
        drawSprite(sprite);
    for (std::unique_ptr<AchievementEntry>& entry : entries) {
        // Entries wholly above or below the target are not drawn.
        if (entry->y + AchievementEntry::kHeight < 0 || entry->y >= g_renderTargetHeight)
            continue;
        entry->draw();
    }
    // Both parts are drawn over the list.
    leftPart->draw();
    rightPart->draw();
}

} // namespace ruvo
