// What a level object's draws show at one point of the map.
#include "game/level/PickingRender2D.h"

#include "engine/video/Sprite.h"
#include "engine/video/Video.h"

namespace ruvo {

PickingRender2D::PickingRender2D(const LevelPoint& point)
    : m_previous(velmara::video::g_render2D), m_point{point.x, point.y}
{
    velmara::video::g_render2D = this;
}

PickingRender2D::~PickingRender2D()
{
    velmara::video::g_render2D = m_previous;
}

bool PickingRender2D::seen()
{
    const bool seen = m_seen;
    m_seen = false;
    return seen;
}

void PickingRender2D::drawSpriteSector(const velmara::video::Sprite& sprite, float, float)
{
    drawSprite(sprite, nullptr);
}

void PickingRender2D::drawSprite(const velmara::video::Sprite& sprite, const velmara::video::Rect*)
{
    // A shadow on the ground is no one's picture. A part clipped off (the
    // unfilled end of a progress bar) lies on the panel that holds it.
    if (sprite.mode != velmara::video::Sprite::kModeShadow && sprite.opaqueAt(m_point))
        m_seen = true;
}

} // namespace ruvo
