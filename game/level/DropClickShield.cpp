// The place of a drop just taken, which keeps the player's click there for
// the drop.
#include "game/level/DropClickShield.h"

#include "game/level/Level.h"

namespace ruvo {

namespace {

// How long the pointer may leave the taken drop's place and come back with
// the click still the drop's: a person's click that wavers a little.
constexpr float kWaver = 0.5f;

} // namespace

void DropClickShield::raise(const velmara::video::Sprite& picture, const LevelPoint& camera)
{
    m_picture = picture;
    m_picture.x -= camera.x;
    m_picture.y -= camera.y;
    m_raised = true;
    m_left = false;
    m_age = 0.0f;
}

void DropClickShield::follow(float seconds, const LevelPoint& cursor)
{
    if (!m_raised)
        return;
    m_age += seconds;
    m_left = m_left || !covers(cursor);
    // Once the pointer has gone and the moment is over, no click there
    // is the drop's any more.
    m_raised = !m_left || m_age < kWaver;
}

bool DropClickShield::holds(const LevelPoint& cursor) const
{
    return m_raised && covers(cursor) && (!m_left || m_age < kWaver);
}

bool DropClickShield::covers(const LevelPoint& cursor) const
{
    return m_picture.hitTest(velmara::video::Point{cursor.x, cursor.y});
}

} // namespace ruvo
