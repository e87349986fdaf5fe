// The interface every screen, widget and map object draws through: the one
// 2D renderer of the video module (velmara::video::g_render2D).
#pragma once

#include "engine/core/String.h"
#include "engine/core/Unknown.h"
#include "engine/video/Point.h"
#include "engine/video/Rect.h"

#include <cstdint>

namespace velmara::particlesystem {
class Emitter;
}

namespace velmara::video {

class Font;
class Sprite;
class TextLabel;
class Texture;
struct Mesh;
struct Quad;

// Coordinates are pixels of the current render target, x to the right, y
// downwards, minus the drawing origin (except drawScreenQuad). Drawing is
// immediate: each call sets its own states through the video module's cache
// and submits its own vertices. Missing inputs (zero alpha, no texture, an
// empty range) make a draw do nothing; no operation reports failure. The
// declaration order is the slot order.
class IRender2D : public Unknown {
public:
    ~IRender2D() override = default;

    // Origin (0, 0); always true.
    virtual bool resetOrigin() = 0;
    // Subtracted from every later position.
    virtual void setOrigin(const Point& origin) = 0;
    // The live particles, with the view and projection the last drawing
    // left in the driver.
    virtual void drawEmitter(const particlesystem::Emitter& emitter) = 0;
    // What the label's last rebuild wrote, at the label's position.
    virtual void drawText(const TextLabel& label) = 0;
    // The part of the sprite's current frame between the two angles
    // (radians, 0 at 12 o'clock, growing clockwise).
    virtual void drawSpriteSector(const Sprite& sprite, float startAngle, float endAngle) = 0;
    // The sprite's current frame; clip (or null) is in the sprite's local
    // frame coordinates.
    virtual void drawSprite(const Sprite& sprite, const Rect* clip) = 0;
    // One quad with one or two textures.
    virtual void drawQuad(const Quad& quad) = 0;
    // An indexed triangle list.
    virtual void drawMesh(const Mesh& mesh) = 0;
    // The whole current target in colour (ARGB), textured when texture is
    // not null; ignores the origin.
    virtual void drawScreenQuad(uint32_t colour, Texture* texture) = 0;
    // Diagnostic text in the renderer's own font on a translucent black box.
    virtual void drawTextWithBackground(const String& text) = 0;
    // Filled, or the outline (colour ARGB).
    virtual void drawRect(const Rect& rect, uint32_t colour, bool filled) = 0;
    // The font of drawTextWithBackground; null clears it.
    virtual void setFont(Font* font) = 0;
};

} // namespace velmara::video
