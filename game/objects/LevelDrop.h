// A collectable bonus on the map that came out of an object: it hops out of
// its source over a short flight, rests, glows while the cursor is over it,
// and, once taken, fades out so the level can apply what it carries.
#pragma once

#include "engine/core/Unknown.h"
#include "engine/video/Sprite.h"

#include <cstdint>

namespace ruvo {

class LevelObject;

// What one drop carries: kind 0 resources, 1 .. 5 the effects, 6 .. 9 the
// pieces; five amounts in resource order.
struct DropContent {
    uint32_t kind = 0;
    uint32_t amounts[5] = {};
};

static_assert(sizeof(DropContent) == 24);

class LevelDrop : public velmara::Unknown {
public:
    static constexpr float kFlightTime = 0.6f;
    static constexpr float kGlowSpeed = 5.0f;
    static constexpr float kFadeSpeed = 4.0f;
    static constexpr int32_t kHopHeight = 40;

    // Built at a map cell; distance: how far the drop flies, in cells along
    // the column step (-1 .. 1). Starts at scale 0.
    LevelDrop(uint32_t cell, const LevelObject* source, float distance, const DropContent& content);
    // A drop that hops in place.
    LevelDrop(uint32_t cell, const LevelObject* source, const DropContent& content);

    // The animation number the content shows (0 .. 13), which the sprite
    // plays when its atlas has it: kind + 4 for a special item, else the
    // largest amount (food, wood, rock, sandal, mana on a tie).
    uint32_t pickAnimation();
    // The flight, fade and glow of a frame; nothing while taken.
    void update(float dt);
    void draw();
    // Taken over by a drop label: shown at a point with that scale and
    // opacity; the drop no longer moves by itself.
    void placeAt(float scale, float opacity, const velmara::video::Point& point);

    velmara::video::Sprite sprite;
    DropContent content;
    // The screen point the flight starts from.
    int32_t startX = 0;
    int32_t startY = 0;
    float distance = 0.0f;
    float timer = kFlightTime;
    // Only compared, never followed: the source may be gone.
    const LevelObject* source;
    float glow = 0.0f;
    // Set by the level for the frame the cursor is over the drop.
    bool hovered = false;
    // The content may be applied once the drop has faded out.
    bool released = false;
    float alpha = 1.0f;
    bool taken = false;
};

} // namespace ruvo
