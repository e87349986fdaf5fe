// The marker under the level object that the cursor selects.
#pragma once

#include "engine/video/Sprite.h"

#include <cstdint>

namespace ruvo {

class LevelObject;

class SelectionMarker : public velmara::video::Sprite {
public:
    // Unseen until it has an object to mark.
    SelectionMarker() : Sprite(nullptr) { alpha = 0; }

    // current: the object to mark, null for none; colour: the marker's
    // tint.
    void update(const LevelObject* current, uint32_t colour, float dt);
    void draw() {}

    float phase = 0.0f;
    const LevelObject* object = nullptr;
};

extern SelectionMarker* g_selectionMarker;

} // namespace ruvo
