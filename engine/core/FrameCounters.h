// Per-frame counters gathered over windows of 32 frames.
#pragma once

#include <cstdint>

namespace velmara {

struct FrameCounter {
    uint32_t value;       // gathered during the current frame
    uint32_t sum;         // over the current window
    uint32_t secondValue; // a second value gathered during the current frame
    uint32_t lastValue;   // the last frame's value
    uint32_t maximum;
    float average;        // of the last closed window
    uint32_t lastSecondValue;
};

struct FrameCounters {
    static constexpr uint32_t kCapacity = 16;

    uint32_t frame;
    uint32_t count;
    FrameCounter records[kCapacity];
};

// Empty at start; nothing in the game registers a counter.
extern FrameCounters g_frameCounters;

// Called once per frame: advances the frame and rolls every record over.
void updateFrameCounters();

} // namespace velmara
