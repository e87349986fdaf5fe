// A playing sound as the game sees it: settings the owner writes and the
// sound driver's thread applies.
#pragma once

#include "engine/core/Unknown.h"

#include <atomic>
#include <cstdint>

namespace velmara::sound {

// The fields are written by the main thread and read, and partly cleared,
// by the driver's thread, so each is an atomic of its size.
class Instance : public Unknown {
public:
    explicit Instance(uint32_t group);
    ~Instance() override;

    // Requests playback from `start` seconds; false while playing is set.
    bool play(bool loop, float start);

    std::atomic<float> volume{1.0f};   // 0..1
    std::atomic<uint8_t> muted{0};     // plays at volume 0 while set
    std::atomic<uint8_t> paused{0};    // holds playback while playing is set
    std::atomic<uint8_t> playing{0};   // cleared by the driver at the end
    std::atomic<float> start{0.0f};    // seconds, used when playback starts
    std::atomic<uint8_t> loop{0};
    const uint32_t group;              // volume group 0, 1 or 2
};

// An instance with a place between the speakers.
class Instance2D : public Instance {
public:
    explicit Instance2D(uint32_t group);

    std::atomic<float> pan{0.0f};      // -1 left .. 1 right
};

} // namespace velmara::sound
