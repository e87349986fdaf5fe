// The pulsing marker under the level object that the cursor selects, sized
// by the object's footprint.
#pragma once

#include "engine/video/Sprite.h"

#include <cstdint>

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class LevelObject;

class SelectionMarker : public velmara::video::Sprite {
public:
    // On "interface/ingame"; unseen until it has an object to mark.
    SelectionMarker();
    ~SelectionMarker();
    SelectionMarker(const SelectionMarker&) = delete;
    SelectionMarker& operator=(const SelectionMarker&) = delete;

    // current: the object to mark, null for none; colour: the marker's
    // tint, whose alpha 0 hides the marker. Follows the object when it or
    // its cell changes, then pulses.
    void update(const LevelObject* current, uint32_t colour, float dt);
    // In map pixels: the caller has set the camera origin.
    void draw() const;

    float phase = 0.0f;
    const LevelObject* object = nullptr;  // only compared and followed

private:
    void retarget(const LevelObject& current);

    velmara::video::TextureAtlas* m_atlas = nullptr;  // owned
    uint32_t m_cell = 0;
};

extern SelectionMarker* g_selectionMarker;

} // namespace ruvo
