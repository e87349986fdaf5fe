// A sound being made: two channels of float samples, and the steps that
// finish it: a loop's seam closed, the samples scaled to 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace datagen {

struct Sound {
    uint32_t rate = 44100;
    std::vector<float> left, right;

    Sound() = default;
    Sound(uint32_t sampleRate, double seconds);
    size_t frames() const { return left.size(); }
    // Frames from seconds, at this sound's rate.
    size_t at(double seconds) const;
    // Another sound mixed in from the given frame, growing this one to hold it.
    void mix(const Sound& other, size_t from, double gain = 1.0);
};

// A loop of the first `frames` frames: what rings past them is added back
// onto the start, as it would sound when the loop comes round, and the
// sound is cut to that length.
void foldLoop(Sound& sound, size_t frames);
// A loop of the first `frames` frames of a steady sound (noise, surf): the
// frames past them fade into the start as the start fades in, so that the
// seam carries on what came before it.
void crossfadeLoop(Sound& sound, size_t frames);

// Interleaved 16-bit stereo, scaled so that the loudest sample reaches
// `peak` (0..1) of full scale.
std::vector<int16_t> toPcm16(const Sound& sound, double peak);

} // namespace datagen
