// The two small steps every level picture takes: a share of full opacity
// as a sprite's alpha, and a sprite handed to the 2D renderer when there is
// one.
#pragma once

#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/Video.h"

#include <cmath>
#include <cstdint>

namespace ruvo {

// 0..1 to 0..255, truncated; below 0 (or not a number) 0, above 1 255.
inline uint8_t alphaOf(float share)
{
    const float value = std::trunc(share * 255.0f);
    if (!(value > 0.0f))
        return 0;
    return value < 255.0f ? uint8_t(value) : uint8_t(255);
}

inline void drawSprite(const velmara::video::Sprite& sprite)
{
    if (velmara::video::g_render2D != nullptr)
        velmara::video::g_render2D->drawSprite(sprite, nullptr);
}

// The glow of a hovered object: its sprite drawn once more, added over
// itself at that share (0..1) of its own opacity. The sprite keeps its
// blend and its opacity, whoever draws it (the pick replays the draws
// between frames).
inline void drawGlow(velmara::video::Sprite& sprite, float share)
{
    constexpr uint32_t kAdded = 2;
    const uint32_t blend = sprite.blendMode;
    const uint8_t alpha = sprite.alpha;
    sprite.blendMode = kAdded;
    sprite.alpha = alphaOf(share * float(alpha) / 255.0f);
    drawSprite(sprite);
    sprite.blendMode = blend;
    sprite.alpha = alpha;
}

} // namespace ruvo
