// The floating amounts shown where a drop was taken.
#pragma once

#include <cstdint>

namespace ruvo {

struct DropLabel {
    int32_t x = 0;
    int32_t y = 0;
    float time = 0.0f;  // seconds left; 0 while free
    uint32_t amount = 0;
};

class DropLabels {
public:
    static constexpr unsigned kCount = 32;

    // Frees every label.
    void reset();
    void update(float seconds);
    void draw() {}

    DropLabel labels[kCount];
};

extern DropLabels* g_dropLabels;

} // namespace ruvo
