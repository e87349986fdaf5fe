// The place where the pointer took a drop by passing over it: the click a
// player gives there a moment later was meant for the drop, and must not
// reach the object drawn behind it.
#pragma once

#include "engine/video/Sprite.h"

namespace ruvo {

struct LevelPoint;

class DropClickShield {
public:
    // The drop is taken now under the pointer: its picture as it was drawn
    // there, at the camera's offset on the map.
    void raise(const velmara::video::Sprite& picture, const LevelPoint& camera);
    // The level's seconds since the last input, and the pointer's screen
    // point now.
    void follow(float seconds, const LevelPoint& cursor);
    // Whether a click at the pointer's screen point is the taken drop's:
    // the pointer rests on its picture, not having left it since the take
    // or back on it within a moment.
    bool holds(const LevelPoint& cursor) const;

private:
    bool covers(const LevelPoint& cursor) const;

    // The drop's picture in screen pixels.
    velmara::video::Sprite m_picture{nullptr};
    bool m_raised = false;
    bool m_left = false;
    float m_age = 0.0f;
};

} // namespace ruvo
