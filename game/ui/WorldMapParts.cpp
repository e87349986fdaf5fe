// The world map's screen parts.
#include "game/ui/WorldMapParts.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextLabel.h"
#include "game/app/Profiles.h"
#include "game/app/ScreenState.h"
#include "game/app/StringTable.h"
#include "game/ui/ScreenWidgets.h"
#include "game/ui/WorldMap.h"

#include <cstdio>

namespace ruvo {

namespace {

constexpr uint32_t kStatusFrame = 4;
constexpr uint32_t kStatusColour = 0xFFF8B500;
constexpr ButtonLooks kMapButtons = menuButtonLooks(14, 15, 16, 17);

// The highest earned value among the first nine of the current profile, or 0 when no profile is
// loaded. update polls this every frame, so a change made elsewhere starts a cross-fade here.
int32_t profileStatus()
{
    const Profile* profile = currentProfile();
    return profile != nullptr ? profile->highestEarnedOfFirstNine() : 0;
}

// Both frames of the image point at atlas frame kStatusFrame + status, so status 2 shows frame 6.
// The look is refreshed after the frames change, and the image and its name text always get the
// same opacity.
void showStatus(velmara::ui::Image* image, velmara::ui::Text* text, int32_t status, float opacity)
{
    image->frames[0] = kStatusFrame + static_cast<uint32_t>(status);
    image->frames[1] = image->frames[0];
    image->updateAppearance();
    image->opacity = opacity;
    text->label.setText(statusName(status));
    text->opacity = opacity;
}

} // namespace

// Builds the string table key from the number, so 3 gives "status_3". The 24-byte buffer holds the
// prefix plus any int32, since "status_-2147483648" is 18 characters.
velmara::String statusName(int32_t status)
{
    char key[24];
    std::snprintf(key, sizeof(key), "status_%d", status);
    return localize(key);
}

WorldMapUILeftTopPart::WorldMapUILeftTopPart(velmara::video::TextureAtlas* atlas)
{
    alignment = velmara::ui::ALIGN_LEFT | velmara::ui::ALIGN_TOP;
    addBackground(this, atlas, 0);
    // Both images sit at the same point on the same frame, stacked so the outgoing and incoming
    // status can blend in place.
    oldImage = addImage(this, atlas, kStatusFrame, velmara::ui::Point{37, 19});
    newImage = addImage(this, atlas, kStatusFrame, velmara::ui::Point{37, 19});
    // Two identical labels at one spot, one for each image, so the name fades together with its
    // picture.
    for (velmara::ui::Text** text : {&oldText, &newText})
        *text = addText(this, "fonts/plain40b_ui", nullptr, 0x41, velmara::ui::Point{205, 17},
                        velmara::ui::Size{300, 40}, velmara::ui::Point{0, 0}, kStatusColour);
}

// Setting crossFade to 0 also stops any blend that update is running, so this call ends a fade at
// once.
void WorldMapUILeftTopPart::setStatus(int32_t value)
{
    status = value;
    crossFade = 0.0f;
    showStatus(oldImage, oldText, value, 0.0f);
    showStatus(newImage, newText, value, 1.0f);
}

void WorldMapUILeftTopPart::onShow(bool shown)
{
    // Reading the profile when shown puts a change made while hidden on screen without a fade.
    if (shown)
        setStatus(profileStatus());
}

void WorldMapUILeftTopPart::update(float dt, velmara::ui::Point cursor)
{
    const int32_t now = profileStatus();
    if (now != status) {
        // status is negative only before the first setStatus, because it starts at -1. The first
        // value therefore appears at once instead of fading in from nothing.
        if (status < 0) {
            setStatus(now);
        } else {
            // The old pair shows the previous status fully and the new pair shows the new status
            // invisibly. crossFade then counts down by dt each frame, so with dt 0.25 the old
            // opacity runs 1, 0.75, 0.5, 0.25 while the new one runs 0, 0.25, 0.5, 0.75.
            showStatus(oldImage, oldText, status, 1.0f);
            showStatus(newImage, newText, now, 0.0f);
            status = now;
            crossFade = 1.0f;
        }
    }
    if (crossFade > 0.0f) {
        oldImage->opacity = crossFade;
        oldText->opacity = crossFade;
        newImage->opacity = 1.0f - crossFade;
        newText->opacity = 1.0f - crossFade;
        crossFade -= dt;
        // When crossFade reaches or passes zero, setStatus snaps both pairs to their final
        // opacities, so an overshoot below zero never becomes a shown opacity.
        if (crossFade <= 0.0f)
            setStatus(status);
    }
    Window::update(dt, cursor);
}

// Holds the plate and button shared by the three command corners. The subclasses differ only in
// plate frame, corner, caption key, button position and their click handling.
WorldMapCommandPart::WorldMapCommandPart(velmara::video::TextureAtlas* atlas, uint32_t backgroundFrame,
                                         uint32_t align, const char* buttonName, velmara::ui::Point buttonAt)
{
    alignment = align;
    addBackground(this, atlas, backgroundFrame);
    button = addButton(this, atlas, velmara::video::FontCache::get("fonts/plain40b_ui"), kMapButtons, buttonName,
                       buttonAt);
    // The caption may be absent, so it is nudged left only when it exists.
    if (button->caption != nullptr)
        button->caption->setTextOffset(-3, 0);
}

void WorldMapCommandPart::update(float dt, velmara::ui::Point cursor)
{
    Window::update(dt, cursor);
}

WorldMapUIRightTopPart::WorldMapUIRightTopPart(velmara::video::TextureAtlas* atlas)
    : WorldMapCommandPart(atlas, 1, velmara::ui::ALIGN_RIGHT | velmara::ui::ALIGN_TOP, "btn_achivements",
                          velmara::ui::Point{208, 25})
{
}

// The base handler always runs first. Only a click whose sender is this part's own button goes on
// to change state.
void WorldMapUIRightTopPart::onEvent(uint32_t code, velmara::ui::Widget* sender)
{
    Window::onEvent(code, sender);
    if (code != velmara::ui::EVENT_CLICKED || sender != button)
        return;
    g_nextGameState = 4;
    playButtonSound();
}

WorldMapUILeftBottomPart::WorldMapUILeftBottomPart(velmara::video::TextureAtlas* atlas)
    : WorldMapCommandPart(atlas, 2, velmara::ui::ALIGN_LEFT | velmara::ui::ALIGN_BOTTOM, "btn_menu",
                          velmara::ui::Point{58, 128})
{
}

void WorldMapUILeftBottomPart::onEvent(uint32_t code, velmara::ui::Widget* sender)
{
    Window::onEvent(code, sender);
    if (code != velmara::ui::EVENT_CLICKED || sender != button)
        return;
    g_nextGameState = 2;
    playButtonSound();
}

WorldMapUIRightBottomPart::WorldMapUIRightBottomPart(velmara::video::TextureAtlas* atlas)
    : WorldMapCommandPart(atlas, 3, velmara::ui::ALIGN_RIGHT | velmara::ui::ALIGN_BOTTOM, "btn_start",
                          velmara::ui::Point{276, 134})
{
}

void WorldMapUIRightBottomPart::onEvent(uint32_t code, velmara::ui::Widget* sender)
{
    Window::onEvent(code, sender);
    if (code != velmara::ui::EVENT_CLICKED || sender != button)
        return;
    // Starts level 0 when there is no world map or when flag.current is negative, so a current of
    // -1 starts level 0.
    const int32_t selected = g_worldMap != nullptr ? g_worldMap->flag.current : -1;
    WorldMap::startLevel(selected >= 0 ? selected : 0);
    playButtonSound();
}

} // namespace ruvo
