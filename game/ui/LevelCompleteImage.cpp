// The level-complete picture.
#include "game/ui/LevelCompleteImage.h"

#include "engine/ui/Drawing.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/Settings.h"

namespace ruvo {

// The loaded atlas feeds the sprite and is also kept in m_atlas, which the destructor deletes.
LevelCompleteImage::LevelCompleteImage()
    : LevelCompleteImage(velmara::video::TextureAtlas::load("localized/level_complette", nullptr))
{
}

LevelCompleteImage::LevelCompleteImage(velmara::video::TextureAtlas* atlas) : sprite(atlas), m_atlas(atlas)
{
    sprite.alpha = 0;
    // The pivot goes at the frame's middle so the picture scales about its centre; without a
    // frame, the pivot is left alone.
    if (const velmara::video::AtlasFrame* frame = sprite.currentFrame()) {
        sprite.pivotX = frame->width / 2;
        sprite.pivotY = frame->height / 2;
    }
}

LevelCompleteImage::~LevelCompleteImage()
{
    delete m_atlas;
}

void LevelCompleteImage::update(float dt)
{
    if (timer < 0.0f)
        return;
    const float seconds = g_balance.ui.complette_level.time;
    // A time that is not positive shows nothing: the picture has finished.
    timer = seconds > 0.0f ? timer - dt / seconds : -1.0f;
    if (timer < 0.0f)
        return;
    float k = 1.0f;
    // The timer falls from 1. Above 0.8 the picture grows (0.9 gives k 0.5), it holds at full size
    // down to 0.1, and then it shrinks (0.05 gives k 0.5).
    if (timer > 0.8f)
        k = 1.0f - (timer - 0.8f) / 0.2f;
    else if (timer <= 0.1f)
        k = timer / 0.1f;
    sprite.scaleX = k;
    sprite.scaleY = k;
    sprite.alpha = velmara::ui::alphaByte(k);
    sprite.update(0.0f);
}

void LevelCompleteImage::hurry()
{
    // Hurrying keeps the scale unbroken: 0.9 (k 0.5) becomes 0.05 (k 0.5), and any time in the
    // hold jumps to the start of the shrink.
    if (timer > 0.8f)
        timer = (timer - 0.8f) * 0.5f;
    else if (timer > 0.1f)
        timer = 0.1f;
}

void LevelCompleteImage::draw()
{
    if (timer < 0.0f)
        return;
    const velmara::ui::Size target = velmara::ui::targetSize();
    // Recentred on the target on every draw.
    sprite.x = target.width / 2;
    sprite.y = target.height / 2;
    velmara::ui::drawSprite(sprite, nullptr);
}

} // namespace ruvo
