// A collectable bonus on the map that came out of an object: what it
// carries and where it came from. It lies still until the drop itself
// learns to fly, glow and be taken.
#pragma once

#include "engine/core/Unknown.h"

#include <cstdint>

namespace ruvo {

class LevelObject;

// What one drop carries: kind 0 resources, 1 .. 5 the effects, 6 .. 9 the
// pieces; five amounts in resource order.
struct DropContent {
    uint32_t kind = 0;
    uint32_t amounts[5] = {};
};

class LevelDrop : public velmara::Unknown {
public:
    // distance: how far the drop flies from its cell, in cells along the
    // column step (-1 .. 1).
    LevelDrop(uint32_t cell, const LevelObject* source, float distance, const DropContent& content);
    // A drop that stays on its cell.
    LevelDrop(uint32_t cell, const LevelObject* source, const DropContent& content);

    void draw();
    // The fade of a released drop; nothing while a drop label holds it.
    void update(float seconds);

    uint32_t cellIndex;
    // Only compared, never followed: the source may be gone.
    const LevelObject* source;
    DropContent content;
    float distance = 0.0f;
    bool taken = false;
    // Set once the content may be applied; the drop then fades out.
    bool released = false;
    float alpha = 1.0f;
};

} // namespace ruvo
