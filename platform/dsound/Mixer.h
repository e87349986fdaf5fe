// The mixer: sums the playing sound buffers into the device's 16-bit stereo
// stream. It is a plain function over buffer states, so it runs the same in
// the audio callback and in tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The output format every buffer is mixed into.
constexpr uint32_t kMixRate = 44100;
constexpr uint32_t kMixChannels = 2;

// One buffer as the mixer sees it.
struct MixVoice {
    const uint8_t* data = nullptr;
    uint32_t frames = 0;        // whole sample frames in data
    uint32_t rate = kMixRate;   // source frames per second
    uint16_t channels = 1;      // 1 or 2
    uint16_t bits = 16;         // 8 (unsigned) or 16 (signed little-endian)
    uint64_t position = 0;      // source frame, 32.32 fixed point
    bool playing = false;
    bool looping = false;       // wraps at the end instead of stopping
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    // Byte ranges a caller holds locked; the mixer reads silence there, since
    // their contents are being written by another thread.
    uint32_t lockedOffset[2] = {0, 0};
    uint32_t lockedBytes[2] = {0, 0};
};

// What the output keeps between two mixes so that sums beyond 16 bits are
// turned down instead of clipped: the gain the last frame had.
struct MixLimiter {
    // The highest sample a turned-down sum reaches, short of full scale.
    static constexpr float kCeiling = 31000.0f;
    // How long the gain takes to come back most of the way to 1.
    static constexpr float kReleaseSeconds = 0.25f;

    float gain = 1.0f;
};

// Mixes `frames` output frames at `outputRate` into `out` (interleaved left,
// right), overwriting it. Each playing voice advances by rate / outputRate
// source frames per output frame, with linear interpolation between frames.
// A looping voice wraps; any other stops at its end with its position back
// at 0. Without a limiter, sums beyond 16 bits are clipped; with one, a
// stretch whose sum would go beyond is turned down to the ceiling at once,
// and the gain comes back gradually once the sums fit again.
void mixVoices(MixVoice* const* voices, size_t count, int16_t* out, uint32_t frames, uint32_t outputRate = kMixRate,
               MixLimiter* limiter = nullptr);

// The linear gain of a volume in hundredths of a decibel (0 is full level,
// -10000 or less is silence).
float gainOfVolume(int32_t hundredthsOfDecibel);

// The gains of the two sides for a pan in hundredths of a decibel: a
// positive pan lowers the left side, a negative one the right; the other
// side stays at full level.
void gainsOfPan(int32_t hundredthsOfDecibel, float& left, float& right);

} // namespace platform
