// The place where the pointer took a drop by passing over it: the click a
// player gives there a moment later was meant for the drop, and must not
// reach the object drawn behind it. That one click only: the player who
// clicks there again means what the pointer shows.
#pragma once

#include "engine/video/Sprite.h"

namespace ruvo {

struct LevelPoint;

class DropClickShield {
public:
    // The drop is taken now under the pointer: its picture as it was drawn
    // there, at the camera's offset on the map.
    void raise(const velmara::video::Sprite& picture, const LevelPoint& camera);
    // The level's seconds since the last input.
    void follow(float seconds);
    // Whether a click at the pointer's screen point is the taken drop's:
    // the first click within a second of the take, while the pointer is on
    // the drop's picture.
    bool holds(const LevelPoint& cursor) const;
    // A click was the drop's: the next one reaches what the pointer shows.
    void lower() { m_raised = false; }

private:
    // The drop's picture in screen pixels.
    velmara::video::Sprite m_picture{nullptr};
    bool m_raised = false;
    float m_age = 0.0f;
};

} // namespace ruvo
