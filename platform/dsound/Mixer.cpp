// Mixing the playing buffers, in blocks of a fixed size so that the audio
// callback never allocates.
#include "platform/dsound/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr uint32_t kBlockFrames = 256;

bool isLocked(const MixVoice& voice, uint32_t byteOffset)
{
    for (int i = 0; i < 2; ++i) {
        if (voice.lockedBytes[i] != 0 && byteOffset >= voice.lockedOffset[i] &&
            byteOffset - voice.lockedOffset[i] < voice.lockedBytes[i])
            return true;
    }
    return false;
}

// One channel of one frame, scaled to the 16-bit range.
float sampleAt(const MixVoice& voice, uint32_t frame, uint32_t channel)
{
    const uint32_t blockAlign = voice.channels * (voice.bits / 8u);
    const uint32_t offset = frame * blockAlign + channel * (voice.bits / 8u);
    if (isLocked(voice, offset))
        return 0.0f;
    if (voice.bits == 8)
        return static_cast<float>((static_cast<int>(voice.data[offset]) - 128) * 256);
    const uint16_t raw = static_cast<uint16_t>(voice.data[offset] | (voice.data[offset + 1] << 8));
    return static_cast<float>(static_cast<int16_t>(raw));
}

// The frame that follows `frame` for interpolation: the first again for a
// loop, else the last is held.
uint32_t nextFrame(const MixVoice& voice, uint32_t frame)
{
    if (frame + 1 < voice.frames)
        return frame + 1;
    return voice.looping ? 0 : frame;
}

bool usable(const MixVoice& voice)
{
    return voice.data && voice.frames > 0 && voice.rate > 0 && (voice.channels == 1 || voice.channels == 2) &&
        (voice.bits == 8 || voice.bits == 16);
}

// Adds up to `frames` frames of the voice into `sum`, advancing it.
void mixVoice(MixVoice& voice, float* sum, uint32_t frames, uint32_t outputRate)
{
    const uint64_t step = (static_cast<uint64_t>(voice.rate) << 32) / outputRate;
    const uint64_t end = static_cast<uint64_t>(voice.frames) << 32;
    const uint32_t rightChannel = voice.channels == 2 ? 1 : 0;
    for (uint32_t i = 0; i < frames; ++i) {
        if (voice.position >= end) {
            if (!voice.looping) {
                voice.playing = false;
                voice.position = 0;
                return;
            }
            voice.position %= end;
        }
        const uint32_t frame = static_cast<uint32_t>(voice.position >> 32);
        const float fraction = static_cast<float>(voice.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        const uint32_t next = nextFrame(voice, frame);
        float left = sampleAt(voice, frame, 0);
        float right = sampleAt(voice, frame, rightChannel);
        if (fraction != 0.0f) {
            left += (sampleAt(voice, next, 0) - left) * fraction;
            right += (sampleAt(voice, next, rightChannel) - right) * fraction;
        }
        sum[2 * i] += left * voice.gainLeft;
        sum[2 * i + 1] += right * voice.gainRight;
        voice.position += step;
    }
    // A one-shot that ended exactly on the block's last frame reports the end now.
    if (voice.position >= end && !voice.looping) {
        voice.playing = false;
        voice.position = 0;
    }
}

// The gain of the next block: down to what keeps its loudest sum at the
// ceiling when the sum would not fit, else on its way back up to 1. Each
// frame's gain moves from the last frame's towards it, never above it.
void limitBlock(MixLimiter& limiter, float* sum, uint32_t frames, uint32_t outputRate)
{
    float peak = 0.0f;
    for (uint32_t i = 0; i < frames * kMixChannels; ++i)
        peak = std::max(peak, std::fabs(sum[i]));
    const float recovery = 1.0f - std::exp(-float(frames) / (float(outputRate) * MixLimiter::kReleaseSeconds));
    float target = limiter.gain + (1.0f - limiter.gain) * recovery;
    if (peak > 32767.0f)
        target = std::min(target, MixLimiter::kCeiling / peak);
    const float from = std::min(limiter.gain, target);
    for (uint32_t i = 0; i < frames; ++i) {
        const float gain = from + (target - from) * float(i + 1) / float(frames);
        sum[2 * i] *= gain;
        sum[2 * i + 1] *= gain;
    }
    limiter.gain = target;
}

int16_t clip(float value)
{
    const long rounded = std::lround(value);
    if (rounded > 32767)
        return 32767;
    if (rounded < -32768)
        return -32768;
    return static_cast<int16_t>(rounded);
}

} // namespace

void mixVoices(MixVoice* const* voices, size_t count, int16_t* out, uint32_t frames, uint32_t outputRate,
               MixLimiter* limiter)
{
    if (!out)
        return;
    if (outputRate == 0) {
        std::memset(out, 0, static_cast<size_t>(frames) * kMixChannels * sizeof(int16_t));
        return;
    }
    float sum[kBlockFrames * kMixChannels];
    uint32_t done = 0;
    while (done < frames) {
        const uint32_t block = frames - done < kBlockFrames ? frames - done : kBlockFrames;
        std::memset(sum, 0, sizeof(sum));
        for (size_t v = 0; v < count; ++v) {
            MixVoice* voice = voices[v];
            if (voice && voice->playing && usable(*voice))
                mixVoice(*voice, sum, block, outputRate);
        }
        if (limiter != nullptr)
            limitBlock(*limiter, sum, block, outputRate);
        for (uint32_t i = 0; i < block * kMixChannels; ++i)
            out[done * kMixChannels + i] = clip(sum[i]);
        done += block;
    }
}

float gainOfVolume(int32_t hundredthsOfDecibel)
{
    if (hundredthsOfDecibel <= -10000)
        return 0.0f;
    if (hundredthsOfDecibel >= 0)
        return 1.0f;
    return std::pow(10.0f, static_cast<float>(hundredthsOfDecibel) / 2000.0f);
}

void gainsOfPan(int32_t hundredthsOfDecibel, float& left, float& right)
{
    left = hundredthsOfDecibel > 0 ? gainOfVolume(-hundredthsOfDecibel) : 1.0f;
    right = hundredthsOfDecibel < 0 ? gainOfVolume(hundredthsOfDecibel) : 1.0f;
}

} // namespace platform
