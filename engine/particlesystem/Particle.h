// One particle of an emitter: its state over its life and its motion step.
#pragma once

#include "engine/core/Vector2.h"

#include <cstdint>

namespace velmara::particlesystem {

class Emitter;

// Plain records in the emitter's pool; the emitter hands them out in ring
// order and sets the owner before init.
struct Particle {
    Emitter* emitter;
    uint32_t flags;        // the emitter's flags at birth
    uint32_t colour;       // 0xAARRGGBB
    uint32_t frame;        // the atlas frame shown
    Vector2 spawnPosition;
    Vector2 position;
    Vector2 direction;     // a unit vector at birth; controllers may change it
    float size;            // pixels
    float widthScale;
    float heightScale;
    float startSize;
    float age;             // seconds
    float rotation;        // radians
    float speed;           // pixels per second
    float startSpeed;
    float animationTime;   // kept for controllers

    // Starts a life at position moving along direction, with a size and a
    // speed drawn from the emitter's ranges (two random values, size first).
    void init(const Vector2& at, const Vector2& heading);
    // Ages the particle, applies the emitter's controllers and moves it no
    // farther than the emitter's max speed allows; false once it is dead.
    bool update(float dt);
    // The corners (-w/2, +h/2), (-w/2, -h/2), (+w/2, +h/2), (+w/2, -h/2),
    // rotated and placed at the position.
    void getCorners(Vector2 corners[4]) const;
};

} // namespace velmara::particlesystem
