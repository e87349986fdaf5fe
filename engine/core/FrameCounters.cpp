// Frame counter roll-over; a window closes on every 32nd frame.
#include "engine/core/FrameCounters.h"

namespace velmara {

// Zero-initialised with count 0, so until records are added an update only advances frame.
FrameCounters g_frameCounters{};

void updateFrameCounters()
{
    ++g_frameCounters.frame;
    // frame is advanced first, so windows close at frames 32, 64 and so on.
    const bool closing = g_frameCounters.frame % 32 == 0;
    // The count is held to kCapacity so records past the array are never read.
    const uint32_t count = g_frameCounters.count < FrameCounters::kCapacity
        ? g_frameCounters.count
        : FrameCounters::kCapacity;
    for (uint32_t i = 0; i < count; ++i) {
        FrameCounter& c = g_frameCounters.records[i];
        c.sum += c.value;
        c.lastSecondValue = c.secondValue;
        c.lastValue = c.value;
        if (c.value > c.maximum)
            c.maximum = c.value;
        if (closing) {
            // On closing, the maximum restarts from this frame's value. The sum includes this
            // frame, and 0.03125 is 1/32: a sum of 320 gives an average of 10.
            c.maximum = c.value;
            c.average = static_cast<float>(c.sum) * 0.03125f;
            c.sum = 0;
        }
        c.value = 0;
        c.secondValue = 0;
    }
}

} // namespace velmara
