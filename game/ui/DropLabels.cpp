// The drop labels: the slot a collected drop takes, the flight of its text
// and icon, and the pop at the counter.
#include "game/ui/DropLabels.h"

#include "engine/core/Unknown.h"
#include "engine/ui/Drawing.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/objects/LevelDrop.h"
#include "game/ui/RichText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ruvo {

namespace {

using velmara::Vector2;
using velmara::ui::truncatePixels;

constexpr const char* kTextFont = "fonts/plain55_tooltip";

// The main-bar counters in list order (food, woods, rocks, sandal, mana);
// the icon frame is the position in that order.
constexpr Vector2 kCounters[kResourceCount] = {{209, 35}, {338, 35}, {456, 35}, {582, 35}, {706, 35}};

uint8_t clampedByte(float value)
{
    // For example, 300 gives 255 and -5 gives 0.
    return static_cast<uint8_t>(std::clamp(truncatePixels(value), 0, 255));
}

// The flight's length in seconds; a missing or unusable setting gives one
// second.
float flightTime()
{
    const float time = g_balance.ui.drop_upward_shower.time;
    // A time of zero or less would divide by zero or run the flight backwards in step.
    return time > 0.0f ? time : 1.0f;
}

LevelPoint cameraOffset()
{
    return g_level != nullptr ? g_level->cameraOffset() : LevelPoint{0, 0};
}

} // namespace

DropLabel::DropLabel() : text(nullptr), icon(nullptr) {}

DropLabel::~DropLabel()
{
    finish();
}

void DropLabel::setTextAlpha(uint8_t alpha)
{
    // The alpha goes in the top byte over white: 128 gives 0x80FFFFFF.
    text.setColor((uint32_t(alpha) << 24) | 0x00FFFFFFu);
}

void DropLabel::begin(LevelDrop* collected)
{
    // 2.
    buildDropText(text, collected->content);
    uint32_t next = 0;
    const float width = float(text.layoutLine(0, &next));
    const float height = float(text.font() != nullptr ? text.font()->lineHeight() : 0);
    // The first line is centred on the drop's x, with its bottom at the drop's y.
    start = Vector2{float(collected->sprite.x) - width / 2.0f, float(collected->sprite.y) - height};
    // 3.
    velmara::assignReference(drop, collected);
    drop->placeAt(0.0f, 0.0f, velmara::video::Point{drop->sprite.x, drop->sprite.y});
    // 4. The first amount that is not 0 in list order.
    hasTarget = false;
    // kListOrder maps each list position to its amount index. For example, food 0 and woods 5 stop
    // at i = 1: target (338, 35) and icon frame 1. If every amount is 0, hasTarget stays false and
    // the icon is never drawn.
    for (uint32_t i = 0; i < kResourceCount && !hasTarget; ++i) {
        if (collected->content.amounts[kListOrder[i]] == 0)
            continue;
        hasTarget = true;
        target = kCounters[i];
        icon.setFrame(i);
    }
    progress = 0.0f;
    popTimer = 0.0f;
    // A zero step places the text and icon before the first draw.
    step(0.0f);
}

void DropLabel::finish()
{
    // A progress of 1 makes add prefer this slot. A label taken mid-flight sends its drop straight
    // to the counter.
    progress = 1.0f;
    popTimer = 0.0f;
    setTextAlpha(0);
    if (drop == nullptr)
        return;
    drop->placeAt(0.0f, 0.0f, velmara::video::Point{truncatePixels(target.x), truncatePixels(target.y)});
    drop->released = true;
    velmara::releaseReference(drop);
}

void DropLabel::step(float dt)
{
    // 1.
    if (popTimer > 0.0f) {
        popTimer -= dt;
        // While popping, the icon grows towards 1.5 and fades: 0.25 seconds left gives scale 1.25
        // and alpha 63.
        icon.scaleX = icon.scaleY = 1.5f - popTimer;
        icon.alpha = clampedByte(popTimer * 255.0f);
        return;
    }
    // 2.
    const float before = progress;
    // For example, a 2-second flight with 0.5-second frames adds 0.25 each frame.
    progress += dt / flightTime();
    if (progress >= 1.0f) {
        finish();
        // Only the frame that crosses 1 starts the pop. finish clears popTimer, so popTimer is set
        // after it, and step(0) applies the first pop values.
        if (before < 1.0f) {
            // The icon ends its flight on the counter, however long the
            // last frame was, and pops there.
            icon.x = truncatePixels(target.x);
            icon.y = truncatePixels(target.y);
            popTimer = kPopSeconds;
            step(0.0f);
        }
        return;
    }
    fly();
}

void DropLabel::fly()
{
    // 3.
    const LevelPoint camera = cameraOffset();
    const Vector2& velocity = g_balance.ui.drop_upward_shower.velocity;
    const float seconds = progress * flightTime();
    // Only x follows the camera; the text's y ignores it.
    text.setPosition(truncatePixels(start.x + seconds * velocity.x - float(camera.x)),
                     truncatePixels(start.y + seconds * velocity.y));
    // The alpha is scaled past 255 and clamped, so it is full from about progress 0.11 to 0.89 and
    // fades only at the ends; progress 0.05 gives 120.
    setTextAlpha(clampedByte(std::sin(progress * std::numbers::pi_v<float>) * 768.0f));
    // The colour is in the glyphs' vertices.
    text.rebuild();
    // 4.
    if (drop == nullptr)
        return;
    // The drop's position moves into screen space to match the counter's coordinates.
    const Vector2 from{float(drop->sprite.x - camera.x), float(drop->sprite.y - camera.y)};
    Vector2 at{0.0f, 0.0f};
    Vector2::lerp(target, from, at, progress);
    icon.x = truncatePixels(at.x);
    icon.y = truncatePixels(at.y);
    // The icon shrinks from scale 1 to 0.5 and its alpha falls from 255 to 76 over the flight.
    icon.scaleX = icon.scaleY = 1.0f - 0.5f * progress;
    icon.alpha = clampedByte((1.0f - 0.7f * progress) * 255.0f);
}

void DropLabel::draw() const
{
    if (isFree())
        return;
    if (hasTarget && icon.alpha != 0 && icon.currentFrame() != nullptr)
        velmara::ui::drawSprite(icon, nullptr);
    if ((text.color() >> 24) != 0)
        velmara::ui::drawText(text);
}

// All labels share one icon atlas and one font.
DropLabels::DropLabels() : m_icons(velmara::video::TextureAtlas::load("spring/drop", nullptr))
{
    velmara::video::Font* font = velmara::video::FontCache::get(kTextFont);
    for (DropLabel& label : labels) {
        label.text.setFont(font);
        label.icon.init(m_icons);
    }
}

DropLabels::~DropLabels()
{
    // reset releases every drop before the atlas the icons use is deleted.
    reset();
    delete m_icons;
}

void DropLabels::add(LevelDrop* drop)
{
    if (drop == nullptr)
        return;
    // Drops of any other kind are released at once and get no label.
    if (drop->content.kind != 0) {
        drop->released = true;
        return;
    }
    // 1. The first label done flying, else the one nearest its end.
    DropLabel* slot = &labels[0];
    // For example, progresses 0.2, 0.7 and 0.5 pick the second label; on a tie the earlier one
    // stays. A popping label has progress 1, so it is reused first and its pop is cut short.
    for (DropLabel& label : labels) {
        if (label.progress >= 1.0f) {
            slot = &label;
            break;
        }
        if (label.progress > slot->progress)
            slot = &label;
    }
    slot->finish();
    slot->begin(drop);
}

void DropLabels::reset()
{
    for (DropLabel& label : labels)
        label.finish();
}

void DropLabels::update(float seconds)
{
    for (DropLabel& label : labels) {
        // Labels that isFree reports as free are not stepped.
        if (!label.isFree())
            label.step(seconds);
    }
}

void DropLabels::draw() const
{
    for (const DropLabel& label : labels)
        label.draw();
}

} // namespace ruvo
