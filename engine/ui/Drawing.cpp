// The widgets' calls into the video module and the 2D renderer.
#include "engine/ui/Drawing.h"

#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"

namespace velmara::ui {

Size targetSize()
{
    // currentTargetSize returns a pointer to the width followed by the height.
    const int32_t* size = video::currentTargetSize();
    return Size{size[0], size[1]};
}

void drawSprite(const video::Sprite& sprite, const Rect* clip)
{
    // With no 2D renderer the sprite is skipped without an error.
    if (video::g_render2D)
        video::g_render2D->drawSprite(sprite, clip);
}

void drawText(const video::TextLabel& label)
{
    if (video::g_render2D)
        video::g_render2D->drawText(label);
}

bool takeFrameSize(const video::Sprite& sprite, Size& size)
{
    // A sprite that shows no frame leaves size as it was, and the callers in the controls ignore
    // the false return.
    const video::AtlasFrame* frame = sprite.currentFrame();
    if (!frame)
        return false;
    size = Size{frame->width, frame->height};
    return true;
}

int32_t truncatePixels(float value)
{
    // This catches NaN, since NaN is unequal to itself.
    if (!(value == value))
        return 0;
    // 2147483648.0f is exactly 2^31; the bounds are checked before the cast because converting an
    // out-of-range float to int32_t is undefined.
    if (value <= -2147483648.0f)
        return INT32_MIN;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

int32_t scaleLength(int32_t length, float fraction)
{
    // For example, scaleLength(200, 0.25) gives 50, and a fraction of 0.999 on a length of 7 gives
    // 6 (6.993 truncated).
    if (!(fraction > 0.0f))
        return 0;
    if (fraction >= 1.0f)
        return length;
    return truncatePixels(float(length) * fraction);
}

namespace {

// Truncated and held within 0..255; written so that NaN lands on 0.
uint8_t clampByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<uint8_t>(value);
}

} // namespace

uint8_t alphaByte(float effectiveAlpha)
{
    // For example, an effective alpha of 0.5 gives 127.5, which truncates to 127.
    return clampByte(effectiveAlpha * 255.0f);
}

uint32_t fadeColor(uint32_t color, float effectiveAlpha)
{
    // For example, 0x80FF0000 at an effective alpha of 0.5 gives 128 × 0.5 = 64, so the result is
    // 0x40FF0000; the RGB bytes are kept as they are.
    const uint8_t alpha = clampByte(float(color >> 24) * effectiveAlpha);
    return (color & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
}

} // namespace velmara::ui
