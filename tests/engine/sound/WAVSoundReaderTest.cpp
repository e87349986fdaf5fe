// The WAV reader: samples of every supported layout, the header checks, and
// damaged files refused without reading past what they hold.
#include "engine/sound/WAVSoundReader.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/SoundWriters.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace velmara::sound;
using velmara::test::MemoryFile;

namespace {

void put32At(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void put16At(std::vector<uint8_t>& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// The RIFF size made to match again after an edit of the length.
void fixRiffSize(std::vector<uint8_t>& bytes)
{
    put32At(bytes, 4, uint32_t(bytes.size() - 8));
}

bool opens(std::vector<uint8_t> bytes, SoundFormat* format = nullptr)
{
    MemoryFile file("sounds/a.wav", std::move(bytes));
    file.open();
    SoundFormat local;
    WAVSoundReader reader;
    return reader.open(&file, format ? format : &local);
}

std::vector<uint8_t> counting(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

} // namespace

TEST(WAVSoundReader, DecodesEightAndSixteenBitMonoAndStereo)
{
    struct Case {
        uint16_t channels;
        uint16_t bits;
    };
    for (Case c : {Case{1, 8}, Case{2, 8}, Case{1, 16}, Case{2, 16}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits");
        const std::vector<uint8_t> samples = c.bits == 16
            ? testsupport::pcm16Bytes(testsupport::sineWave(c.channels, 22050, 300, 440.0, 20000.0))
            : counting(300u * c.channels);
        MemoryFile file("sounds/a.wav", testsupport::makeWav(c.channels, c.bits, 22050, samples));
        file.open();
        WAVSoundReader reader;
        SoundFormat format;
        ASSERT_TRUE(reader.open(&file, &format));
        EXPECT_EQ(format.channels, c.channels);
        EXPECT_EQ(format.samplesPerSecond, 22050u);
        EXPECT_EQ(format.bitsPerSample, c.bits);
        EXPECT_EQ(format.length, 300u);
        EXPECT_EQ(format.reader, &reader);
        EXPECT_EQ(format.state, nullptr);

        std::vector<uint8_t> decoded(samples.size() + 4, 0xEE);
        EXPECT_EQ(reader.read(&file, &format, decoded.data(), 0, format.length), 1);
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), decoded.begin()));
        // Nothing is written past the frames asked for.
        EXPECT_EQ(decoded[samples.size()], 0xEE);
        reader.close(&format);
    }
}

TEST(WAVSoundReader, FramesCountInBlocksAndReadsSeekByFrame)
{
    SoundFormat format;
    ASSERT_TRUE(opens(testsupport::makeWav(2, 16, 44100, std::vector<uint8_t>(1000)), &format));
    EXPECT_EQ(format.length, 250u);

    // Frames 10 to 19 of 8-bit mono are bytes 54 to 63 of the file.
    const std::vector<uint8_t> samples = counting(40);
    MemoryFile file("sounds/a.wav", testsupport::makeWav(1, 8, 8000, samples));
    file.open();
    WAVSoundReader reader;
    ASSERT_TRUE(reader.open(&file, &format));
    uint8_t part[12];
    std::memset(part, 0xEE, sizeof(part));
    EXPECT_EQ(reader.read(&file, &format, part, 10, 10), 1);
    EXPECT_EQ(file.position(), 64u);
    EXPECT_EQ(0, std::memcmp(part, samples.data() + 10, 10));
    EXPECT_EQ(part[10], 0xEE);

    // A block larger than one frame's samples divides the data size.
    std::vector<uint8_t> wide = testsupport::makeWav(1, 16, 8000, std::vector<uint8_t>(100));
    put16At(wide, 32, 4);
    ASSERT_TRUE(opens(wide, &format));
    EXPECT_EQ(format.length, 25u);
}

TEST(WAVSoundReader, RefusesHeadersOutsideTheLayout)
{
    const std::vector<uint8_t> good = testsupport::makeWav(2, 16, 44100, std::vector<uint8_t>(64));
    ASSERT_TRUE(opens(good));

    auto edited = [&](size_t offset, const char* text) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + offset, text, 4);
        return bytes;
    };
    EXPECT_FALSE(opens(edited(0, "RIFX")));
    EXPECT_FALSE(opens(edited(8, "WAVF")));
    EXPECT_FALSE(opens(edited(12, "fmt_")));
    EXPECT_FALSE(opens(edited(36, "LIST")));

    auto with16 = [&](size_t offset, uint16_t value) {
        std::vector<uint8_t> bytes = good;
        put16At(bytes, offset, value);
        return bytes;
    };
    EXPECT_FALSE(opens(with16(20, 3)));  // float samples
    EXPECT_FALSE(opens(with16(22, 0)));  // no channels
    EXPECT_FALSE(opens(with16(22, 3)));
    EXPECT_FALSE(opens(with16(34, 24)));
    EXPECT_FALSE(opens(with16(34, 0)));
    EXPECT_FALSE(opens(with16(32, 3)));  // block smaller than a frame
    EXPECT_TRUE(opens(with16(28, 0)));   // the byte rate is not looked at

    // The RIFF size must be the file size less 8, neither more nor less.
    for (uint32_t riff : {uint32_t(good.size() - 9), uint32_t(good.size() - 7), 0u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> bytes = good;
        put32At(bytes, 4, riff);
        EXPECT_FALSE(opens(bytes)) << riff;
    }
}

TEST(WAVSoundReader, FmtChunksOfEighteenOrFortyBytesOpenOnlyWithDataAtThirtySix)
{
    std::vector<uint8_t> bytes = testsupport::makeWav(1, 16, 8000, std::vector<uint8_t>(20));
    for (uint32_t size : {18u, 40u}) {
        put32At(bytes, 16, size);
        EXPECT_TRUE(opens(bytes)) << size;
    }
    for (uint32_t size : {0u, 14u, 17u, 20u, 41u}) {
        put32At(bytes, 16, size);
        EXPECT_FALSE(opens(bytes)) << size;
    }

    // A real 18-byte chunk moves "data" to offset 38.
    std::vector<uint8_t> shifted = testsupport::makeWav(1, 16, 8000, std::vector<uint8_t>(20));
    put32At(shifted, 16, 18);
    shifted.insert(shifted.begin() + 36, {0, 0});
    fixRiffSize(shifted);
    EXPECT_FALSE(opens(shifted));
}

TEST(WAVSoundReader, DataSizeBeyondTheFileIsRefused)
{
    std::vector<uint8_t> bytes = testsupport::makeWav(2, 16, 44100, std::vector<uint8_t>(400));
    put32At(bytes, 40, 400);
    EXPECT_TRUE(opens(bytes));
    put32At(bytes, 40, 401);
    EXPECT_FALSE(opens(bytes));
    put32At(bytes, 40, 0xFFFFFFFFu);
    EXPECT_FALSE(opens(bytes));
    // Less than the file holds is fine: trailing chunks are allowed.
    put32At(bytes, 40, 100);
    SoundFormat format;
    EXPECT_TRUE(opens(bytes, &format));
    EXPECT_EQ(format.length, 25u);
}

TEST(WAVSoundReader, EveryTruncationIsRefusedCleanly)
{
    const std::vector<uint8_t> good = testsupport::makeWav(1, 8, 8000, counting(10));
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + n);
        if (n >= 8)
            fixRiffSize(bytes); // so the later checks are the ones that fail
        EXPECT_FALSE(opens(bytes)) << n;
    }
    // A zero-frame sound is a valid header.
    SoundFormat format;
    EXPECT_TRUE(opens(testsupport::makeWav(1, 8, 8000, {}), &format));
    EXPECT_EQ(format.length, 0u);
}

TEST(WAVSoundReader, FailedReadsReportFailure)
{
    MemoryFile file("sounds/a.wav", testsupport::makeWav(1, 8, 8000, counting(10)));
    WAVSoundReader reader;
    SoundFormat format;
    EXPECT_FALSE(reader.open(&file, &format)); // not open: the seek fails
    file.open();
    ASSERT_TRUE(reader.open(&file, &format));
    uint8_t out[10];
    file.failAt = 44;
    EXPECT_EQ(reader.read(&file, &format, out, 0, 10), 0);
    EXPECT_FALSE(reader.open(nullptr, &format));
    EXPECT_EQ(reader.read(nullptr, &format, out, 0, 10), 0);
    // Offsets beyond what a position can name are not wrapped round.
    file.failAt = UINT32_MAX;
    format.channels = 2;
    format.bitsPerSample = 16;
    EXPECT_EQ(reader.read(&file, &format, out, 0x40000000u, 1), 0);
}

TEST(WAVSoundReader, KnowsItsExtension)
{
    WAVSoundReader reader;
    EXPECT_EQ(reader.extensionCount, 1u);
    EXPECT_STREQ(reader.extensions, "wav");
}
