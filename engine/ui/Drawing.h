// How the widgets reach the 2D renderer and the size of the target they are
// drawn into, and the alpha arithmetic of the controls' looks.
#pragma once

#include "engine/ui/Geometry.h"

#include <cstdint>

namespace velmara::video {
class Sprite;
class TextLabel;
}

namespace velmara::ui {

// The render target bound last, or the back buffer when none is.
Size targetSize();

// Through the current 2D renderer; nothing while there is none. clip is in
// the frame's own coordinates, null for the whole frame.
void drawSprite(const video::Sprite& sprite, const Rect* clip);
void drawText(const video::TextLabel& label);

// The width and height fields of the sprite's current frame; false, with
// size unchanged, when it shows none.
bool takeFrameSize(const video::Sprite& sprite, Size& size);

// value truncated toward zero into a pixel coordinate, held within the
// 32-bit range, NaN as 0.
int32_t truncatePixels(float value);
// length x fraction truncated, the fraction held within 0..1 (NaN as 0):
// how much of a frame a value shows.
int32_t scaleLength(int32_t length, float fraction);

// effectiveAlpha x 255, truncated and held within 0..255.
uint8_t alphaByte(float effectiveAlpha);
// colour with its alpha byte multiplied by effectiveAlpha, truncated and
// held within 0..255.
uint32_t fadeColor(uint32_t color, float effectiveAlpha);

} // namespace velmara::ui
