// The place of a drop just taken, which keeps the player's click there for
// the drop.
#include "game/level/DropClickShield.h"

#include "game/level/Level.h"

namespace ruvo {

namespace {

// A person's click on a drop comes this long after the pointer reached it
// at most; a click later than that is a new one.
constexpr float kClickTime = 1.0f;

} // namespace

void DropClickShield::raise(const velmara::video::Sprite& picture, const LevelPoint& camera)
{
    m_picture = picture;
    m_picture.x -= camera.x;
    m_picture.y -= camera.y;
    m_raised = true;
    m_age = 0.0f;
}

void DropClickShield::follow(float seconds)
{
    if (!m_raised)
        return;
    m_age += seconds;
    m_raised = m_age <= kClickTime;
}

bool DropClickShield::holds(const LevelPoint& cursor) const
{
    return m_raised && m_picture.hitTest(velmara::video::Point{cursor.x, cursor.y});
}

} // namespace ruvo
