// The Ogg Vorbis reader against files encoded by the test: the stream's
// format, samples equal to a plain decode, ranges, chained streams, the
// file callbacks and damaged streams.
#include "engine/sound/OGGSoundReader.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/SoundWriters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace velmara::sound;
using velmara::test::MemoryFile;

namespace {

// When opened is false, format and samples keep their defaults.
struct Decoded {
    bool opened = false;
    SoundFormat format;
    std::vector<int16_t> samples;
};

// Opens the bytes with the reader and decodes every frame it reports.
Decoded decodeWithReader(const std::vector<uint8_t>& bytes)
{
    Decoded result;
    MemoryFile file("sounds/a.ogg", bytes);
    file.open();
    OGGSoundReader reader;
    result.opened = reader.open(&file, &result.format);
    if (!result.opened)
        return result;
    // Samples are interleaved 16-bit frames, so the buffer holds length × channels values, for
    // example 11025 stereo frames give 22050 samples.
    result.samples.assign(size_t(result.format.length) * result.format.channels, 0);
    reader.read(&file, &result.format, result.samples.data(), 0, result.format.length);
    // Closing here is why the tests below find format.state null after a decode.
    reader.close(&result.format);
    return result;
}

// Returns 1e9 for sizes that differ or for empty input, so any check that expects a small
// difference fails instead of comparing nothing.
double rmsDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    // Root mean square of the per-sample differences, in sample units.
    return std::sqrt(sum / double(a.size()));
}

} // namespace

TEST(OGGSoundReader, DecodesMonoAndStereoToTheEncodedSamples)
{
    for (uint16_t channels : {uint16_t(1), uint16_t(2)}) {
        SCOPED_TRACE(testing::Message() << channels << " channels");
        const uint32_t frames = 11025;
        // Half a second at 22050 Hz: 11025 frames of a 441 Hz sine with amplitude 12000.
        const std::vector<int16_t> source = testsupport::sineWave(channels, 22050, frames, 441.0, 12000.0);
        const std::vector<uint8_t> bytes = testsupport::makeOgg(channels, 22050, source);
        ASSERT_FALSE(bytes.empty());

        Decoded decoded = decodeWithReader(bytes);
        ASSERT_TRUE(decoded.opened);
        EXPECT_EQ(decoded.format.channels, channels);
        EXPECT_EQ(decoded.format.samplesPerSecond, 22050u);
        EXPECT_EQ(decoded.format.bitsPerSample, 16u);
        EXPECT_EQ(decoded.format.length, frames);
        EXPECT_EQ(decoded.format.state, nullptr); // close cleared it

        // Bit for bit what vorbisfile gives straight from memory ...
        testsupport::OggDecode plain;
        ASSERT_TRUE(testsupport::decodeOgg(bytes, plain));
        ASSERT_EQ(plain.samples.size(), decoded.samples.size());
        EXPECT_EQ(plain.samples, decoded.samples);
        // ... and close to the sine that went in (in the right channel order).
        EXPECT_LT(rmsDifference(source, decoded.samples), 300.0);
        // Swapping each left and right pair must give a difference above 3000, so the two source
        // channels differ and a reader that swapped them would fail.
        if (channels == 2) {
            std::vector<int16_t> swapped = source;
            for (size_t i = 0; i + 1 < swapped.size(); i += 2)
                std::swap(swapped[i], swapped[i + 1]);
            EXPECT_GT(rmsDifference(swapped, decoded.samples), 3000.0);
        }
    }
}

TEST(OGGSoundReader, AMiddleRangeEqualsTheSameRangeOfAWholeDecode)
{
    // 20000 stereo frames at 44100 Hz, about 0.45 s.
    const std::vector<int16_t> source = testsupport::sineWave(2, 44100, 20000, 1000.0, 9000.0);
    const std::vector<uint8_t> bytes = testsupport::makeOgg(2, 44100, source);
    Decoded whole = decodeWithReader(bytes);
    ASSERT_TRUE(whole.opened);

    MemoryFile file("sounds/a.ogg", bytes);
    file.open();
    OGGSoundReader reader;
    SoundFormat format;
    ASSERT_TRUE(reader.open(&file, &format));
    // Frame 7777 starts at sample index 15554, and 3000 frames are 6000 samples.
    const uint32_t first = 7777, count = 3000;
    // Two extra guard samples hold 0x5A5A so a read that writes past count frames shows up at
    // index 6000.
    std::vector<int16_t> part(count * 2 + 2, 0x5A5A);
    EXPECT_EQ(reader.read(&file, &format, part.data(), first, count), 0);
    EXPECT_TRUE(std::equal(part.begin(), part.begin() + count * 2, whole.samples.begin() + first * 2));
    EXPECT_EQ(part[count * 2], 0x5A5A);

    // Past the end: the seek fails and the destination is not touched.
    std::vector<int16_t> beyond(4, 0x1234);
    // A start ten frames past the stream's length must return a negative value and write nothing.
    EXPECT_LT(reader.read(&file, &format, beyond.data(), format.length + 10, 2), 0);
    EXPECT_EQ(beyond[0], 0x1234);

    // Asking for more than the stream holds keeps the rest as it was.
    std::vector<int16_t> tail(200 * 2, 0x4321);
    // Starting 100 frames before the end and asking for 200 yields 100 stereo frames, which are
    // 200 samples; the rest of the 400-sample buffer keeps 0x4321.
    EXPECT_EQ(reader.read(&file, &format, tail.data(), format.length - 100, 200), 0);
    // The first 200 samples of tail must equal the last 200 samples of the whole decode, the final
    // 100 frames.
    EXPECT_TRUE(std::equal(tail.begin(), tail.begin() + 200, whole.samples.end() - 200));
    EXPECT_EQ(tail[200], 0x4321);
    EXPECT_EQ(tail.back(), 0x4321);
    reader.close(&format);
    reader.close(&format); // a second close finds no state
    EXPECT_EQ(format.state, nullptr);
}

TEST(OGGSoundReader, ChainedStreamsAddTheirLengths)
{
    // Two mono streams of 3000 and 5000 frames at 8000 Hz, made with a different last argument,
    // are joined into one byte run.
    std::vector<uint8_t> bytes = testsupport::makeOgg(1, 8000, testsupport::sineWave(1, 8000, 3000, 300, 8000), 1);
    const std::vector<uint8_t> second =
        testsupport::makeOgg(1, 8000, testsupport::sineWave(1, 8000, 5000, 500, 8000), 2);
    bytes.insert(bytes.end(), second.begin(), second.end());
    Decoded decoded = decodeWithReader(bytes);
    ASSERT_TRUE(decoded.opened);
    // The reported length is the sum over the chain, 3000 + 5000.
    EXPECT_EQ(decoded.format.length, 8000u);
    testsupport::OggDecode plain;
    ASSERT_TRUE(testsupport::decodeOgg(bytes, plain));
    EXPECT_EQ(plain.samples, decoded.samples);
}

TEST(OGGSoundReader, OtherFilesAreRefusedWithoutState)
{
    OGGSoundReader reader;
    EXPECT_EQ(reader.extensionCount, 1u);
    EXPECT_STREQ(reader.extensions, "ogg");
    // An 8-bit mono WAV of 100 frames at the 8-bit midpoint of 128, an empty file and ten 'O'
    // bytes must all be refused.
    const std::vector<uint8_t> wav = testsupport::makeWav(1, 8, 8000, std::vector<uint8_t>(100, 128));
    for (const std::vector<uint8_t>& bytes : {wav, std::vector<uint8_t>{}, std::vector<uint8_t>(10, 'O')}) {
        MemoryFile file("sounds/a.ogg", bytes);
        file.open();
        SoundFormat format;
        EXPECT_FALSE(reader.open(&file, &format));
        EXPECT_EQ(format.state, nullptr);
        EXPECT_EQ(format.reader, nullptr);
        // The decoder's close callback left the file to its owner.
        EXPECT_TRUE(file.isOpen());
        EXPECT_EQ(file.closes, 0);
    }
}

TEST(OGGSoundReader, DamagedStreamsFailOrKeepWhatDecoded)
{
    const std::vector<uint8_t> good =
        testsupport::makeOgg(2, 22050, testsupport::sineWave(2, 22050, 8000, 700.0, 10000.0));
    // Every length cut at a coarse step, then bytes overwritten in the
    // headers and in the audio pages.
    std::vector<std::vector<uint8_t>> damaged;
    // Truncations start at zero bytes and grow in steps of 97, so the empty file and cuts inside
    // the headers are included.
    for (size_t n = 0; n < good.size(); n += 97)
        damaged.emplace_back(good.begin(), good.begin() + n);
    // Every 61 bytes, eight bytes are XORed with 0xA5, reaching both header and audio pages.
    for (size_t at = 0; at < good.size(); at += 61) {
        std::vector<uint8_t> bytes = good;
        for (size_t i = at; i < at + 8 && i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(bytes[i] ^ 0xA5);
        damaged.push_back(bytes);
    }
    // The only check is on streams that still open; the rest of the test is that decoding damaged
    // input returns rather than crashes.
    for (const std::vector<uint8_t>& bytes : damaged) {
        Decoded decoded = decodeWithReader(bytes);
        if (decoded.opened) {
            EXPECT_LE(decoded.format.channels, 2u);
        }
    }
}

// The file holds the ten bytes 1 to 10.
TEST(OGGSoundReader, CallbacksStayWithinTheFile)
{
    MemoryFile file("sounds/a.ogg", std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    file.open();
    uint8_t buffer[16] = {};
    // A null buffer or a null file yields zero bytes read.
    EXPECT_EQ(OGGSoundReader::readCallback(nullptr, 1, 4, &file), 0u);
    EXPECT_EQ(OGGSoundReader::readCallback(buffer, 1, 4, nullptr), 0u);
    // Two items of three bytes read six bytes, so buffer[5] holds the sixth byte, 6, and the
    // position moves to 6.
    EXPECT_EQ(OGGSoundReader::readCallback(buffer, 2, 3, &file), 6u);
    EXPECT_EQ(buffer[5], 6);
    EXPECT_EQ(OGGSoundReader::tellCallback(&file), 6);
    // Cut to what is left, even for counts whose product overflows.
    EXPECT_EQ(OGGSoundReader::readCallback(buffer, SIZE_MAX / 2, 4, &file), 4u);
    EXPECT_EQ(buffer[3], 10);
    EXPECT_EQ(OGGSoundReader::readCallback(buffer, 1, 4, &file), 0u);

    // SEEK_SET and SEEK_CUR move from 0 to 3 and then to 5; SEEK_END with -10 on ten bytes lands
    // at 0.
    EXPECT_EQ(OGGSoundReader::seekCallback(&file, 3, SEEK_SET), 0);
    EXPECT_EQ(file.position(), 3u);
    EXPECT_EQ(OGGSoundReader::seekCallback(&file, 2, SEEK_CUR), 0);
    EXPECT_EQ(file.position(), 5u);
    EXPECT_EQ(OGGSoundReader::seekCallback(&file, -10, SEEK_END), 0);
    EXPECT_EQ(file.position(), 0u);
    EXPECT_EQ(OGGSoundReader::seekCallback(&file, 0, SEEK_END), 0);
    EXPECT_EQ(file.position(), 10u);
    // One past the end, one before the start, an overflowing offset from the current position, an
    // unknown whence of 3 and a null file all return -1 and leave the position at 10.
    EXPECT_EQ(OGGSoundReader::seekCallback(&file, 1, SEEK_END), -1);
    EXPECT_EQ(OGGSoundReader::seekCallback(&file, -11, SEEK_END), -1);
    EXPECT_EQ(OGGSoundReader::seekCallback(&file, INT64_MAX, SEEK_CUR), -1);
    EXPECT_EQ(OGGSoundReader::seekCallback(&file, 0, 3), -1);
    EXPECT_EQ(OGGSoundReader::seekCallback(nullptr, 0, SEEK_SET), -1);
    EXPECT_EQ(file.position(), 10u);

    // The close callback reports success but leaves the file open, since the file's owner closes
    // it.
    EXPECT_EQ(OGGSoundReader::closeCallback(&file), 0);
    EXPECT_EQ(OGGSoundReader::closeCallback(nullptr), -1);
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(OGGSoundReader::tellCallback(nullptr), -1);

    // A read the file refuses gives the decoder nothing.
    file.seek(0);
    file.failAt = 0;
    // The read fails at position 0, so the callback reports zero bytes even with data in the file.
    EXPECT_EQ(OGGSoundReader::readCallback(buffer, 1, 4, &file), 0u);
}
