/*
 * Holds a stereo sound as two equal-length float vectors and edits it in place. mix adds another
 * sound into it, foldLoop and crossfadeLoop cut it to a loop length, and toPcm16 normalises and
 * interleaves it for output. frames() reads only left's size, so every step resizes both channels
 * together.
 */
#include "tools/datagen/Sound.h"

#include <algorithm>
#include <cmath>

namespace datagen {

Sound::Sound(uint32_t sampleRate, double seconds) : rate(sampleRate)
{
    const size_t count = at(seconds);
    left.assign(count, 0.0f);
    right.assign(count, 0.0f);
}

size_t Sound::at(double seconds) const
{
    // Zero or negative time gives no frames; 0.5 s at 44100 gives 22050.
    return seconds <= 0.0 ? 0 : size_t(std::lround(seconds * double(rate)));
}

void Sound::mix(const Sound& other, size_t from, double gain)
{
    // Grows with silence when the other sound reaches past the end.
    if (frames() < from + other.frames()) {
        left.resize(from + other.frames(), 0.0f);
        right.resize(from + other.frames(), 0.0f);
    }
    for (size_t i = 0; i < other.frames(); ++i) {
        left[from + i] += float(other.left[i] * gain);
        right[from + i] += float(other.right[i] * gain);
    }
}

void foldLoop(Sound& sound, size_t frames)
{
    // The modulo wraps a tail longer than the loop round several times: with frames 100, frame 250
    // lands on 50. A zero length skips the loop and empties the sound.
    for (size_t i = frames; frames > 0 && i < sound.frames(); ++i) {
        sound.left[(i - frames) % frames] += sound.left[i];
        sound.right[(i - frames) % frames] += sound.right[i];
    }
    sound.left.resize(frames, 0.0f);
    sound.right.resize(frames, 0.0f);
}

void crossfadeLoop(Sound& sound, size_t frames)
{
    // The overlap is the part past the loop, at most one loop long: 150 frames cut to 100 give 50.
    const size_t overlap = std::min(sound.frames() - std::min(sound.frames(), frames), frames);
    for (size_t i = 0; i < overlap; ++i) {
        // Sine in and cosine out over a quarter turn keep the summed power steady across the seam.
        const double w = double(i) / double(overlap) * M_PI / 2.0;
        const double in = std::sin(w), out = std::cos(w);
        sound.left[i] = float(sound.left[i] * in + sound.left[frames + i] * out);
        sound.right[i] = float(sound.right[i] * in + sound.right[frames + i] * out);
    }
    sound.left.resize(frames, 0.0f);
    sound.right.resize(frames, 0.0f);
}

std::vector<int16_t> toPcm16(const Sound& sound, double peak)
{
    float loudest = 0.0f;
    for (size_t i = 0; i < sound.frames(); ++i)
        loudest = std::max({loudest, std::fabs(sound.left[i]), std::fabs(sound.right[i])});
    // The loudest sample maps to peak * 32767; a silent sound gets scale 0 and comes out all
    // zeros.
    const double scale = loudest > 0.0f ? peak * 32767.0 / double(loudest) : 0.0;
    std::vector<int16_t> out(sound.frames() * 2);
    for (size_t i = 0; i < sound.frames(); ++i) {
        out[i * 2] = int16_t(std::lround(std::clamp(sound.left[i] * scale, -32767.0, 32767.0)));
        out[i * 2 + 1] = int16_t(std::lround(std::clamp(sound.right[i] * scale, -32767.0, 32767.0)));
    }
    return out;
}

} // namespace datagen
