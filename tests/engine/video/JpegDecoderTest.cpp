// Decoding of well-formed files: pixels against a reference decode of the
// same files, row lengths, and the decoder's life cycle.
#include "tests/engine/video/JpegTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace velmara::test {
namespace {

// Largest and average absolute difference over every compared channel sample of an image.
struct Difference
{
    int max = 0;
    double mean = 0;
};

// Compares decoded rows (1 or 4 bytes a pixel) with a reference image.
Difference compare(const Decoded& got, const Pnm& want)
{
    // The decoded rows advance by bytesPerPixel while the reference advances by its own channel
    // count, so a 4-byte pixel's fourth byte is never compared. For example, got {10,20,30,0}
    // against want {12,20,29} gives diffs 2, 0 and 1, so max 2 and mean 1.
    Difference d;
    const int step = got.bytesPerPixel;
    long sum = 0;
    long count = 0;
    for (int i = 0; i < want.width * want.height; ++i) {
        for (int c = 0; c < want.channels; ++c) {
            // No bounds check here: callers must assert that got.pixels holds width × height ×
            // bytesPerPixel bytes before calling.
            const int diff = std::abs(int(got.pixels[size_t(i) * step + c]) - int(want.pixels[size_t(i) * want.channels + c]));
            d.max = std::max(d.max, diff);
            sum += diff;
            ++count;
        }
    }
    // An empty reference (width or height 0) gives mean 0 rather than a division by zero.
    d.mean = count ? double(sum) / double(count) : 0;
    return d;
}

// name selects both the .jpg fixture and its .pnm reference; maxDiff and meanDiff are the allowed
// pixel tolerances.
struct Case
{
    const char* name;
    int components;
    int maxDiff = 4;
    double meanDiff = 0.55;
};

class ReferenceImages : public ::testing::TestWithParam<Case>
{
};

TEST_P(ReferenceImages, MatchTheReferenceDecodeRowByRow)
{
    const Case& c = GetParam();
    const Decoded got = decodeAll(readFixture(std::string(c.name) + ".jpg"));
    const Pnm want = readPnm(std::string(c.name) + ".pnm");
    ASSERT_GT(want.width, 0);
    ASSERT_EQ(got.constructError, 0);
    ASSERT_EQ(got.begin, 0);
    EXPECT_EQ(got.last, 1);
    EXPECT_EQ(got.error, 0);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.components, c.components);
    // Greyscale rows carry one byte a pixel and colour rows four.
    const int bpp = c.components == 1 ? 1 : 4;
    EXPECT_EQ(got.bytesPerPixel, bpp);
    ASSERT_EQ(got.rows, want.height);
    for (uint32_t length : got.lengths)
        EXPECT_EQ(length, uint32_t(want.width * bpp));
    // This size check must stay before compare(), which indexes got.pixels without bounds.
    ASSERT_EQ(got.pixels.size(), size_t(want.width) * want.height * bpp);

    // The 16-bit fast transform may differ from the reference's accurate
    // one by a few levels; finely quantised detail shows it most.
    const Difference d = compare(got, want);
    EXPECT_LE(d.max, c.maxDiff) << c.name;
    EXPECT_LT(d.mean, c.meanDiff) << c.name;

    // Colour rows pad each pixel to four bytes, and the padding byte must be zero.
    if (bpp == 4) {
        for (size_t i = 3; i < got.pixels.size(); i += 4)
            ASSERT_EQ(got.pixels[i], 0) << "fourth byte of pixel " << i / 4;
    }
    // decodeWith both calls free_all_blocks and destroys the decoder, so a count of 1 shows the
    // stream is detached only once.
    EXPECT_EQ(got.attaches, 1);
    EXPECT_EQ(got.detaches, 1);
}

// The large_restart fixture gets looser limits (8 and 1.3); the lambda names each instance after
// its fixture.
INSTANTIATE_TEST_SUITE_P(Layouts, ReferenceImages,
                         ::testing::Values(Case{"grey", 1}, Case{"h1v1", 3}, Case{"h2v1", 3}, Case{"h1v2", 3},
                                           Case{"h2v2", 3}, Case{"restart", 3}, Case{"large_restart", 3, 8, 1.3},
                                           Case{"progressive", 3}, Case{"progressive_grey", 1},
                                           Case{"progressive_h1v1_restart", 3}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(JpegDecoder, SolidColoursComeOutAsThemselves)
{
    // The checks allow rounding of two levels: the first byte of each four-byte pixel must be at
    // least 253, and the next two at most 2.
    const Decoded red = decodeAll(readFixture("red.jpg"));
    ASSERT_EQ(red.last, 1);
    ASSERT_EQ(red.rows, 16);
    for (size_t i = 0; i < red.pixels.size(); i += 4) {
        EXPECT_GE(red.pixels[i], 253);
        EXPECT_LE(red.pixels[i + 1], 2);
        EXPECT_LE(red.pixels[i + 2], 2);
    }

    // Zero coefficients: Y = Cb = Cr = 128 everywhere, so grey 128.
    const Decoded flat = decodeAll(JpegWriter::flatGrey());
    ASSERT_EQ(flat.last, 1);
    // 8 × 8 greyscale at one byte a pixel is 64 bytes.
    ASSERT_EQ(flat.pixels.size(), 64u);
    for (uint8_t p : flat.pixels)
        EXPECT_EQ(p, 128);
}

// A DC table whose one code, all zeros, is `length` bits long; the code
// is followed by one extra bit (difference +1) and the end of the block.
Bytes longCodeFile(int length, uint8_t symbolCount = 1)
{
    JpegWriter w;
    // Segment body layout: one table byte (0 here), then 64 quantiser entries, all 1 except the DC
    // entry.
    Bytes dqt(65, 1);
    dqt[0] = 0;
    dqt[1] = 64; // DC: each unit of the difference is 8 levels
    // The bytes start as 1, so after the first 17 are zeroed, every symbol is 1, meaning one extra
    // bit follows the code.
    Bytes dht(17 + size_t(symbolCount), 1);
    std::fill_n(dht.begin(), 17, uint8_t(0));
    // Byte n of the body counts the codes that are n bits long; with one code at the shortest
    // length, that code is all zeros.
    dht[size_t(length)] = symbolCount;
    // The AC table's single one-bit code "0" stands for end of block.
    w.segment(0xDB, dqt).sof(0xC0, 8, 8, {{1, 0x11, 0}}).segment(0xC4, dht).dht(0x10, {0});
    w.sos({{1, 0x00}});
    Bytes data(4, 0);
    // The code takes bits 0 to length-1 from the top of byte 0, and the extra 1 bit goes at bit
    // index `length`. For example, length 9 gives byte 1 with mask 0x40. The trailing zeros then
    // read as end of block, and 4 bytes hold up to bit 17.
    data[size_t(length) / 8] |= uint8_t(0x80 >> (length % 8));
    return w.raw(data).eoi().bytes;
}

TEST(JpegDecoder, LongHuffmanCodesGoThroughTheTree)
{
    // The lengths reach both ends of the 1..16 range and both sides of a byte boundary.
    for (int length : {1, 8, 9, 12, 16}) {
        const Decoded got = decodeAll(longCodeFile(length));
        ASSERT_EQ(got.last, 1) << length;
        ASSERT_EQ(got.pixels.size(), 64u);
        for (uint8_t p : got.pixels)
            ASSERT_EQ(p, 136) << "code of " << length << " bits";
    }
    // Counts that promise more codes than the length allows: the codes
    // that fit still decode.
    const Decoded crowded = decodeAll(longCodeFile(1, 3));
    EXPECT_EQ(crowded.last, 1);
    EXPECT_EQ(crowded.pixels[0], 136);
}

TEST(JpegDecoder, SmallReadsAndSilentEndsGiveTheSameImage)
{
    const Bytes file = readFixture("large_restart.jpg");
    // A file under this size would not check reads that span buffer refills.
    ASSERT_GT(file.size(), 4096u) << "the file must span more than one input buffer";
    const Decoded whole = decodeAll(file);
    ASSERT_EQ(whole.last, 1);

    // Each chunk setting must give pixels identical to the whole-file decode.
    for (size_t chunk : {size_t(1), size_t(7), size_t(4095)}) {
        MemoryJpegStream stream(file);
        stream.chunk = chunk;
        const Decoded got = decodeWith(stream);
        EXPECT_EQ(got.last, 1) << chunk;
        EXPECT_EQ(got.pixels, whole.pixels) << chunk;
    }

    // A source that stops delivering without raising its end flag.
    MemoryJpegStream silent(file);
    silent.silentEnd = true;
    const Decoded got = decodeWith(silent);
    EXPECT_EQ(got.last, 1);
    EXPECT_EQ(got.pixels, whole.pixels);
}

TEST(JpegDecoder, FindsTheStartOfImageWithin511BytesOfJunk)
{
    const Bytes file = readFixture("grey.jpg");
    // Up to 511 zero bytes before the start marker are still accepted.
    for (size_t junk : {size_t(100), size_t(511)}) {
        const Decoded got = decodeAll(withInsert(file, 0, Bytes(junk, 0x00)));
        EXPECT_EQ(got.constructError, 0) << junk;
        EXPECT_EQ(got.last, 1) << junk;
    }
    for (size_t junk : {size_t(512), size_t(600)}) {
        const Decoded got = decodeAll(withInsert(file, 0, Bytes(junk, 0x00)));
        // At 512 bytes or more, construction fails with -217, yet the stream is still detached
        // exactly once.
        EXPECT_EQ(got.constructError, -217) << junk;
        EXPECT_EQ(got.detaches, 1) << junk;
    }
}

TEST(JpegDecoder, SkipsUnknownSegmentsAndFillBytes)
{
    const Bytes file = readFixture("h1v1.jpg");
    const Decoded plain = decodeAll(file);
    const size_t sof = findMarker(file, 0xC0);
    ASSERT_NE(sof, std::string::npos);
    // A comment, an application segment, fill bytes and a stray FF 00.
    const Bytes extra = {0xFF, 0xFE, 0x00, 0x05, 'a', 'b', 'c', 0xFF, 0xFF, 0xFF, 0xEF, 0x00, 0x02, 0xFF, 0x00};
    const Decoded got = decodeAll(withInsert(file, sof, extra));
    EXPECT_EQ(got.last, 1);
    // Skipping these bytes must leave the image unchanged.
    EXPECT_EQ(got.pixels, plain.pixels);
}

TEST(JpegDecoder, LifeCycle)
{
    MemoryJpegStream stream(readFixture("h2v2.jpg"));
    video::jpeg_decoder decoder(&stream);
    ASSERT_EQ(decoder.get_error_code(), 0);
    EXPECT_EQ(stream.attaches, 1);
    EXPECT_EQ(decoder.get_width(), 33);
    EXPECT_EQ(decoder.get_height(), 21);
    EXPECT_EQ(decoder.get_num_components(), 3);

    const uint8_t* row = nullptr;
    uint32_t length = 0;
    // decode() before begin_decoding() returns -1 and leaves the decoder usable.
    EXPECT_EQ(decoder.decode(&row, &length), -1) << "not begun";
    EXPECT_EQ(decoder.begin_decoding(), 0);
    // A second begin_decoding() is accepted and returns 0 again.
    EXPECT_EQ(decoder.begin_decoding(), 0);
    int rows = 0;
    while (decoder.decode(&row, &length) == 0)
        ++rows;
    EXPECT_EQ(rows, 21);
    // After the last row, decode returns 1 instead of another row.
    EXPECT_EQ(decoder.decode(&row, &length), 1);
    EXPECT_EQ(decoder.get_error_code(), 0);

    decoder.free_all_blocks();
    // A repeated free is harmless: the stream is still detached only once, and afterwards both
    // calls report -1.
    decoder.free_all_blocks();
    EXPECT_EQ(stream.detaches, 1);
    EXPECT_EQ(decoder.decode(&row, &length), -1);
    EXPECT_EQ(decoder.begin_decoding(), -1);
}

TEST(JpegDecoder, StopDecodingKeepsTheFirstCode)
{
    MemoryJpegStream stream(readFixture("grey.jpg"));
    video::jpeg_decoder decoder(&stream);
    ASSERT_EQ(decoder.begin_decoding(), 0);
    decoder.stop_decoding(-228);
    // Only the first stop code is kept, so -200 is ignored.
    decoder.stop_decoding(-200);
    EXPECT_EQ(decoder.get_error_code(), -228);
    EXPECT_EQ(stream.detaches, 1);
    const uint8_t* row = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(decoder.decode(&row, &length), -1);
    EXPECT_EQ(decoder.begin_decoding(), -1);
}

} // namespace
} // namespace velmara::test
