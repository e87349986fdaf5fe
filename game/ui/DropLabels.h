// The floating amounts shown where a drop was taken.
#pragma once

#include <cstdint>

namespace ruvo {

class LevelDrop;

struct DropLabel {
    int32_t x = 0;
    int32_t y = 0;
    float time = 0.0f;  // seconds left; 0 while free
    uint32_t amount = 0;
};

class DropLabels {
public:
    static constexpr unsigned kCount = 32;

    // Takes over a drop the player collected: a resource drop is hidden
    // and released when its label ends, any other drop released at once
    // so that it fades out by itself. Nothing for null.
    void add(LevelDrop* drop);
    // Frees every label.
    void reset();
    void update(float seconds);
    void draw() {}

    DropLabel labels[kCount];
};

extern DropLabels* g_dropLabels;

} // namespace ruvo
