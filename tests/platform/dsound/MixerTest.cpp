// The mixer over known inputs: formats, gains, rate conversion and ends.
#include "platform/dsound/Mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using platform::MixVoice;
using platform::mixVoices;

namespace {

// Packs each sample little-endian, low byte first, which is how the mixer reads 16-bit data. For
// example, 1234 (0x04D2) becomes 0xD2, 0x04 and -1 becomes 0xFF, 0xFF.
std::vector<uint8_t> pcm16(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
        bytes.push_back(static_cast<uint8_t>(s & 0xFF));
        bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return bytes;
}

// The voice points into the vector's storage, so the bytes must outlive it. Frames are bytes over
// the frame size: 12 bytes of 16-bit stereo give 12 / 4 = 3 frames.
MixVoice voiceOf(const std::vector<uint8_t>& bytes, uint16_t channels, uint16_t bits, uint32_t rate = 44100)
{
    MixVoice voice;
    voice.data = bytes.data();
    voice.channels = channels;
    voice.bits = bits;
    voice.rate = rate;
    voice.frames = static_cast<uint32_t>(bytes.size() / (channels * bits / 8));
    voice.playing = true;
    return voice;
}

// The output is interleaved stereo, two samples a frame. It is first filled with 0x5555 so any
// sample the mixer leaves unwritten stands out; tests that expect zeros thereby show the mixer
// clears what no voice covers. The rate and limiter arguments are left at their defaults.
std::vector<int16_t> mix(std::vector<MixVoice*> voices, uint32_t frames)
{
    std::vector<int16_t> out(frames * 2, 0x5555);
    mixVoices(voices.data(), voices.size(), out.data(), frames);
    return out;
}

// Keeps the even-indexed samples, which are the left channel of the interleaved output.
std::vector<int16_t> leftOf(const std::vector<int16_t>& out)
{
    std::vector<int16_t> left;
    for (size_t i = 0; i < out.size(); i += 2)
        left.push_back(out[i]);
    return left;
}

} // namespace

TEST(Mixer, SixteenBitStereoAtTheOutputRateIsCopiedExactly)
{
    const auto data = pcm16({1, -1, 32767, -32768, 1234, -4321});
    MixVoice voice = voiceOf(data, 2, 16);
    // Three stereo frames at the default rate come out sample for sample, both 16-bit extremes
    // included.
    EXPECT_EQ(mix({&voice}, 3), (std::vector<int16_t>{1, -1, 32767, -32768, 1234, -4321}));
}

TEST(Mixer, EightBitSamplesAreUnsignedAndMonoFeedsBothSides)
{
    const std::vector<uint8_t> data = {128, 255, 0, 129};
    MixVoice voice = voiceOf(data, 1, 8);
    // Each byte b becomes (b - 128) * 256: 128 gives 0, 255 gives 32512, 0 gives -32768 and 129
    // gives 256. Each value is written to both left and right.
    EXPECT_EQ(mix({&voice}, 4), (std::vector<int16_t>{0, 0, 32512, 32512, -32768, -32768, 256, 256}));
}

TEST(Mixer, NothingPlayingGivesSilenceOverTheWholeOutput)
{
    const auto data = pcm16({1000, 1000});
    MixVoice stopped = voiceOf(data, 1, 16);
    stopped.playing = false;
    // A stopped voice and a null entry are both skipped. All 1200 samples are zeroed over the
    // fill, and the stopped voice's cursor does not move.
    EXPECT_EQ(mix({&stopped, nullptr}, 600), std::vector<int16_t>(1200, 0));
    EXPECT_EQ(stopped.position, 0u);
}

TEST(Mixer, VolumeAndPanInHundredthsOfADecibel)
{
    // Gain is 10^(v / 2000) for v in hundredths of a decibel: -2000 gives 0.1 and -752 gives
    // 10^-0.376, about 0.4207. From -10000 down the gain is exactly zero rather than a tiny
    // factor.
    EXPECT_FLOAT_EQ(platform::gainOfVolume(0), 1.0f);
    EXPECT_FLOAT_EQ(platform::gainOfVolume(-2000), 0.1f);
    EXPECT_NEAR(platform::gainOfVolume(-752), 0.4207f, 1e-4);
    EXPECT_EQ(platform::gainOfVolume(-10000), 0.0f);
    EXPECT_EQ(platform::gainOfVolume(-20000), 0.0f);

    float left = 0, right = 0;
    // Pan attenuates only one side, by its size: a positive pan lowers the left, a negative pan
    // the right.
    platform::gainsOfPan(752, left, right);
    EXPECT_NEAR(left, 0.4207f, 1e-4);
    EXPECT_EQ(right, 1.0f);
    platform::gainsOfPan(-10000, left, right);
    EXPECT_EQ(left, 1.0f);
    EXPECT_EQ(right, 0.0f);

    const auto data = pcm16({10000, 10000});
    MixVoice voice = voiceOf(data, 1, 16);
    voice.gainLeft = platform::gainOfVolume(-752);
    voice.gainRight = 0.5f;
    // The two side gains scale the mono sample separately: 10000 * 0.4207 gives 4207 on the left
    // and 10000 * 0.5 gives 5000 on the right.
    EXPECT_EQ(mix({&voice}, 1), (std::vector<int16_t>{4207, 5000}));
}

TEST(Mixer, HalfRateSourceIsInterpolatedToTwiceItsLength)
{
    const auto data = pcm16({0, 1000, 2000, 3000});
    MixVoice voice = voiceOf(data, 1, 16, 22050);
    // At half the output rate the cursor moves half a frame per output frame, so each source frame
    // is followed by the midpoint to the next one: 0, 500, 1000 and so on.
    const auto out = leftOf(mix({&voice}, 10));
    // The last frame is held, then the sound has ended.
    EXPECT_EQ(out, (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 3000, 0, 0}));
    // Running past the data stops the voice, and the rest of the output is silence.
    EXPECT_FALSE(voice.playing);
}

TEST(Mixer, DoubleRateSourceTakesEveryOtherFrame)
{
    const auto data = pcm16({10, 20, 30, 40, 50, 60});
    MixVoice voice = voiceOf(data, 1, 16, 88200);
    // Twice the output rate steps two frames at a time: frames 0, 2 and 4 give 10, 30 and 50. The
    // next step lands past the six frames, so the fourth sample is silence.
    EXPECT_EQ(leftOf(mix({&voice}, 4)), (std::vector<int16_t>{10, 30, 50, 0}));
}

TEST(Mixer, LoopingVoiceWrapsAndKeepsPlaying)
{
    const auto data = pcm16({1, 2, 3});
    MixVoice voice = voiceOf(data, 1, 16);
    voice.looping = true;
    // Seven frames over a three-frame loop wrap twice and end one frame in. The position is fixed
    // point with the whole frame in its upper 32 bits, so that word holds 7 mod 3 = 1.
    EXPECT_EQ(leftOf(mix({&voice}, 7)), (std::vector<int16_t>{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_TRUE(voice.playing);
    EXPECT_EQ(voice.position >> 32, 1u);
}

TEST(Mixer, LoopingAtHalfRateInterpolatesAcrossTheWrap)
{
    const auto data = pcm16({0, 100});
    MixVoice voice = voiceOf(data, 1, 16, 22050);
    voice.looping = true;
    // At the wrap, interpolation takes frame 0 as the next frame: after 100 comes the midpoint 50
    // toward 0, not a held 100.
    EXPECT_EQ(leftOf(mix({&voice}, 6)), (std::vector<int16_t>{0, 50, 100, 50, 0, 50}));
}

TEST(Mixer, OneShotStopsAtItsEndWithTheCursorBackAtTheStart)
{
    const auto data = pcm16({7, 8, 9});
    MixVoice voice = voiceOf(data, 1, 16);
    // Setting the upper word to 1 starts the voice at frame 1, so output begins at 8. After frame
    // 2 the voice stops and its cursor is reset to 0.
    voice.position = uint64_t{1} << 32;
    EXPECT_EQ(leftOf(mix({&voice}, 4)), (std::vector<int16_t>{8, 9, 0, 0}));
    EXPECT_FALSE(voice.playing);
    EXPECT_EQ(voice.position, 0u);

    // Ending on the last frame of the output already reports the end.
    MixVoice exact = voiceOf(data, 1, 16);
    // Three output frames use up exactly the three source frames.
    mix({&exact}, 3);
    EXPECT_FALSE(exact.playing);
}

TEST(Mixer, LongOutputsRunAcrossInternalBlocksWithoutAGap)
{
    // Each sample equals its index, so a frame skipped, repeated or zeroed at any block boundary
    // shows up as a mismatch at that index.
    std::vector<int16_t> samples(1000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(i);
    const auto data = pcm16(samples);
    MixVoice voice = voiceOf(data, 1, 16);
    const auto out = leftOf(mix({&voice}, 1001));
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_EQ(out[i], static_cast<int16_t>(i)) << i;
    EXPECT_EQ(out[1000], 0);
}

TEST(Mixer, SumsAreClippedToSixteenBits)
{
    const auto loud = pcm16({30000, -30000});
    MixVoice a = voiceOf(loud, 2, 16);
    MixVoice b = voiceOf(loud, 2, 16);
    // Two stereo voices at ±30000 sum to ±60000, which is clipped to 32767 and -32768 rather than
    // wrapping.
    EXPECT_EQ(mix({&a, &b}, 1), (std::vector<int16_t>{32767, -32768}));
}

// Two loud voices over a quiet one, through the output's limiter: the sum
// is turned down short of full scale, the quiet voice's level stays
// exactly what it was before, and once the loud ones end the gain comes
// back to 1 within a second, without a jump up.
TEST(Mixer, ALimiterTurnsLoudSumsDownAndComesBackWithoutClipping)
{
    // The loud data lasts 4410 frames, the quiet data all 88200 frames of the output.
    const std::vector<uint8_t> loud = pcm16(std::vector<int16_t>(2 * 4410, 30000));
    const std::vector<uint8_t> quiet = pcm16(std::vector<int16_t>(2 * 88200, 1000));
    MixVoice a = voiceOf(loud, 2, 16), b = voiceOf(loud, 2, 16), c = voiceOf(quiet, 2, 16);
    platform::MixLimiter limiter;
    std::vector<MixVoice*> voices{&a, &b, &c};
    std::vector<int16_t> out(88200 * 2);
    // Unlike mix() above, this call passes the output rate and a limiter.
    mixVoices(voices.data(), voices.size(), out.data(), 88200, platform::kMixRate, &limiter);
    const std::vector<int16_t> left = leftOf(out);
    // While both loud voices play, their 61000 sum is held above 20000 and at most the limiter's
    // ceiling.
    for (size_t i = 0; i < 4410; ++i)
        ASSERT_TRUE(left[i] > 20000 && left[i] <= platform::MixLimiter::kCeiling) << i << ": " << left[i];
    // From the frame after the loud data's last, no sample rises more than 20 above the one
    // before, so the gain returns gradually.
    for (size_t i = 4411; i < left.size(); ++i)
        ASSERT_LE(left[i], left[i - 1] + 20) << i;
    EXPECT_LT(left[4410], 1000) << "the quiet voice is turned down with the rest";
    // By the last frame the gain is back to 1, and the quiet voice is heard at its own 1000.
    EXPECT_EQ(left.back(), 1000);
}

TEST(Mixer, LockedBytesAreHeardAsSilence)
{
    const auto data = pcm16({100, 200, 300, 400});
    MixVoice voice = voiceOf(data, 1, 16);
    // The two locked byte ranges, two bytes each at offsets 2 and 6, cover source frames 1 and 3
    // of the 16-bit mono data. Those frames mix as zero.
    voice.lockedOffset[0] = 2;
    voice.lockedBytes[0] = 2;
    voice.lockedOffset[1] = 6;
    voice.lockedBytes[1] = 2;
    EXPECT_EQ(leftOf(mix({&voice}, 4)), (std::vector<int16_t>{100, 0, 300, 0}));
}

TEST(Mixer, MalformedVoicesAreSkipped)
{
    const auto data = pcm16({100, 200});
    MixVoice badBits = voiceOf(data, 1, 16);
    badBits.bits = 24;
    MixVoice noFrames = voiceOf(data, 1, 16);
    noFrames.frames = 0;
    MixVoice noRate = voiceOf(data, 1, 16);
    noRate.rate = 0;
    // A 24-bit voice, a voice with no frames and a voice with rate 0 each add nothing, and the
    // output is still zero-filled.
    EXPECT_EQ(mix({&badBits, &noFrames, &noRate}, 2), std::vector<int16_t>(4, 0));
    std::vector<int16_t> out(4, 9);
    // With no voice list and 0 passed as the output rate, the output filled with 9 is still
    // cleared.
    mixVoices(nullptr, 0, out.data(), 2, 0);
    EXPECT_EQ(out, std::vector<int16_t>(4, 0));
}
