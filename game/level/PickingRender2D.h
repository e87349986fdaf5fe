// A 2D renderer that draws nothing: handed what a level object draws, it
// tells whether any of its picture shows at one point of the map. The pick
// asks each object's draws through it, so that a click takes what the
// frame draws under the pointer, in the frame's order.
#pragma once

#include "engine/video/IRender2D.h"
#include "game/level/Level.h"

namespace ruvo {

class PickingRender2D : public velmara::video::IRender2D {
public:
    // The current renderer while it lives.
    explicit PickingRender2D(const LevelPoint& point);
    ~PickingRender2D() override;
    PickingRender2D(const PickingRender2D&) = delete;
    PickingRender2D& operator=(const PickingRender2D&) = delete;

    // Whether a sprite drawn since the last call showed an opaque pixel at
    // the point; starts over.
    bool seen();

    bool resetOrigin() override { return true; }
    void setOrigin(const velmara::video::Point&) override {}
    void drawEmitter(const velmara::particlesystem::Emitter&) override {}
    void drawText(const velmara::video::TextLabel&) override {}
    void drawSpriteSector(const velmara::video::Sprite& sprite, float, float) override;
    void drawSprite(const velmara::video::Sprite& sprite, const velmara::video::Rect* clip) override;
    void drawQuad(const velmara::video::Quad&) override {}
    void drawMesh(const velmara::video::Mesh&) override {}
    void drawScreenQuad(uint32_t, velmara::video::Texture*) override {}
    void drawTextWithBackground(const velmara::String&) override {}
    void drawRect(const velmara::video::Rect&, uint32_t, bool) override {}
    void setFont(velmara::video::Font*) override {}

private:
    velmara::video::IRender2D* m_previous;
    velmara::video::Point m_point;
    bool m_seen = false;
};

} // namespace ruvo
