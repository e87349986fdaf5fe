// Damaged and unsupported files: each ends in its error code, with the
// stream released, and nothing is read or written out of bounds.
#include "tests/engine/video/JpegTestFiles.h"

#include <gtest/gtest.h>

#include <random>

namespace velmara::test {
namespace {

using W = JpegWriter;

Bytes patched(Bytes file, size_t at, uint8_t value)
{
    // at() is bounds-checked, so an offset past the end of the file throws instead of writing.
    file.at(at) = value;
    return file;
}

// The code a file fails with, wherever it fails; 0 when it decodes.
int32_t failure(const Bytes& file)
{
    // Every path expects exactly one detach, whether the decoder fails in construction, at the
    // start of decoding, partway through the rows, or not at all. A failure at the start must
    // report -1 and a failure in the rows -227, with the cause held in error. A full decode must
    // produce every row, and the passing cases expect its error to be 0.
    const Decoded d = decodeAll(file);
    EXPECT_EQ(d.detaches, 1);
    if (d.constructError != 0)
        return d.constructError;
    if (d.begin != 0) {
        EXPECT_EQ(d.begin, -1);
        return d.error;
    }
    if (d.last != 1) {
        EXPECT_EQ(d.last, -227);
        return d.error;
    }
    EXPECT_EQ(d.rows, d.height);
    return d.error;
}

Bytes insertBeforeFrame(const Bytes& file, const Bytes& segment)
{
    // The segment goes in where the frame marker's 0xFF was found, so it is read before the frame
    // header.
    return withInsert(file, findMarker(file, 0xC0), segment);
}

TEST(JpegDecoderErrors, FrameHeader)
{
    const Bytes file = readFixture("h1v1.jpg");
    // Offsets follow the JPEG frame header: sof is the 0xFF, sof + 2 the length, sof + 4 the
    // precision, sof + 5 the height, sof + 7 the width and sof + 9 the component count, then three
    // bytes per component from sof + 10.
    const size_t sof = findMarker(file, 0xC0);
    ASSERT_NE(sof, std::string::npos);
    EXPECT_EQ(failure(file), 0);
    // A precision of 12 in place of the file's own gives -205.
    EXPECT_EQ(failure(patched(file, sof + 4, 12)), -205);

    auto withSize = [&](size_t at, int value) {
        // Writes a 16-bit big-endian value. Heights and widths of 0 and 8193 are refused, while
        // 8192, checked just after, is accepted in either place.
        return patched(patched(file, at, uint8_t(value >> 8)), at + 1, uint8_t(value));
    };
    EXPECT_EQ(failure(withSize(sof + 5, 0)), -206);
    EXPECT_EQ(failure(withSize(sof + 5, 8193)), -206);
    EXPECT_EQ(failure(withSize(sof + 7, 0)), -207);
    EXPECT_EQ(failure(withSize(sof + 7, 8193)), -207);
    for (size_t at : {sof + 5, sof + 7}) {
        MemoryJpegStream stream(withSize(at, 8192));
        video::jpeg_decoder decoder(&stream);
        EXPECT_EQ(decoder.get_error_code(), 0);
        EXPECT_EQ(at == sof + 5 ? decoder.get_height() : decoder.get_width(), 8192);
    }

    EXPECT_EQ(failure(patched(file, sof + 9, 5)), -208);
    // A length one byte longer than the header's contents gives -209.
    EXPECT_EQ(failure(patched(file, sof + 3, file[sof + 3] + 1)), -209);
    EXPECT_EQ(failure(patched(file, sof + 12, 4)), -204) << "quantisation table 4 of component 1";
    EXPECT_EQ(failure(patched(file, sof + 12, 3)), -222) << "table 3 is never defined";

    // sof + 1 is the marker's second byte, so these patches change the frame type and keep the
    // contents.
    EXPECT_EQ(failure(patched(file, sof + 1, 0xC1)), 0) << "extended sequential";
    EXPECT_EQ(failure(patched(file, sof + 1, 0xC3)), -218) << "lossless";
    EXPECT_EQ(failure(patched(file, sof + 1, 0xC5)), -218);
    EXPECT_EQ(failure(patched(file, sof + 1, 0xC9)), -215) << "arithmetic coding";
}

TEST(JpegDecoderErrors, ComponentLayouts)
{
    const Bytes file = readFixture("h1v1.jpg");
    const size_t sof = findMarker(file, 0xC0);
    // sof + 11 and sof + 14 are the sampling bytes of the first and second components, with the
    // horizontal factor in the high nibble.
    EXPECT_EQ(failure(patched(file, sof + 14, 0x21)), -226) << "chroma sampled 2 x 1";
    EXPECT_EQ(failure(patched(file, sof + 11, 0x31)), -226) << "luma sampled 3 x 1";
    EXPECT_EQ(failure(patched(file, sof + 11, 0x00)), -226) << "luma sampled 0 x 0";

    // Builds a minimal 8 by 8 image with the given components, one quantisation table and one
    // Huffman table of each class. A progressive frame gets a DC-only scan, with spectral end 0,
    // and a baseline one the full 0 to 63.
    auto frame = [](uint8_t marker, std::vector<W::Component> comps) {
        W w;
        w.dqt(0).sof(marker, 8, 8, comps).dht(0x00, {0}).dht(0x10, {0});
        w.sos({{1, 0x00}}, 0, marker == 0xC2 ? 0 : 63).raw({0x00}).eoi();
        return w.bytes;
    };
    // Four, two or no components are refused the same way in both frame types.
    EXPECT_EQ(failure(frame(0xC0, {{1, 0x11, 0}, {2, 0x11, 0}, {3, 0x11, 0}, {4, 0x11, 0}})), -225) << "CMYK";
    EXPECT_EQ(failure(frame(0xC2, {{1, 0x11, 0}, {2, 0x11, 0}, {3, 0x11, 0}, {4, 0x11, 0}})), -225);
    EXPECT_EQ(failure(frame(0xC0, {{1, 0x11, 0}, {2, 0x11, 0}})), -225);
    EXPECT_EQ(failure(frame(0xC0, {})), -225) << "no components";
    // A lone component decodes whatever sampling factors it names.
    EXPECT_EQ(failure(frame(0xC0, {{1, 0x22, 0}})), 0);
    EXPECT_EQ(failure(frame(0xC2, {{1, 0x00, 0}})), 0);
}

TEST(JpegDecoderErrors, TableAndMarkerSegments)
{
    const Bytes file = readFixture("h1v1.jpg");
    auto with = [&](const Bytes& segment) { return failure(insertBeforeFrame(file, segment)); };

    // A DRI segment of length 4 with interval 0 is accepted; length 5, with an extra byte, gives
    // -211.
    EXPECT_EQ(with({0xFF, 0xDD, 0x00, 0x04, 0x00, 0x00}), 0) << "restart interval 0";
    EXPECT_EQ(with({0xFF, 0xDD, 0x00, 0x05, 0x00, 0x01, 0x00}), -211);
    // An APP1 length of 1 is below the 2 bytes the length field itself takes; length 2, an empty
    // segment, is accepted.
    EXPECT_EQ(with({0xFF, 0xE1, 0x00, 0x01}), -210);
    EXPECT_EQ(with({0xFF, 0xE1, 0x00, 0x02}), 0);
    EXPECT_EQ(with({0xFF, 0xCC, 0x00, 0x04, 0x00, 0x10}), -215);
    // A lone marker with no segment before the frame gives -216, whether it is 0x01, 0xC8 or a
    // restart marker.
    EXPECT_EQ(with({0xFF, 0x01}), -216);
    EXPECT_EQ(with({0xFF, 0xC8}), -216);
    EXPECT_EQ(with({0xFF, 0xD3}), -216);

    // Huffman tables.
    EXPECT_EQ(with({0xFF, 0xC4, 0x00, 0x01}), -202);
    // Length 0x14 = 20 counts its own 2 bytes, the class and index byte 0x13, sixteen code counts
    // and one symbol; the count for length 1 is 1, so one symbol follows.
    Bytes dht = {0xFF, 0xC4, 0x00, 0x14, 0x13, 1};
    dht.resize(dht.size() + 15, 0);
    dht.push_back(0);
    EXPECT_EQ(with(dht), 0) << "table 3 of the AC class, one symbol";
    Bytes shortDht = dht;
    shortDht[3] = 0x13;
    EXPECT_EQ(with(shortDht), -202) << "one byte short of its symbols";
    // Index bytes 0x08 and 0x1C name tables 8 and 12, both past table 3.
    EXPECT_EQ(with(patched(dht, 4, 0x08)), -201);
    EXPECT_EQ(with(patched(dht, 4, 0x1C)), -201);
    // Length 0x113 = 275 holds 2 + 1 + 16 count bytes and 256 symbols, with every one of the 16
    // counts at 16.
    Bytes tooMany = {0xFF, 0xC4, 0x01, 0x13, 0x00};
    tooMany.resize(tooMany.size() + 16, 16);
    tooMany.resize(tooMany.size() + 256, 0);
    EXPECT_EQ(with(tooMany), -200) << "256 symbols";

    // Quantisation tables.
    EXPECT_EQ(with({0xFF, 0xDB, 0x00, 0x01}), -203);
    // Length 0x43 = 67 covers 2 length bytes, the byte 0x03 choosing 8-bit table 3, and 64
    // entries.
    Bytes dqt = {0xFF, 0xDB, 0x00, 0x43, 0x03};
    dqt.resize(dqt.size() + 64, 1);
    EXPECT_EQ(with(dqt), 0);
    // Table index 4 is refused.
    EXPECT_EQ(with(patched(dqt, 4, 0x04)), -204);
    EXPECT_EQ(with(patched(dqt, 3, 0x42)), -219) << "one byte short of a table";
    EXPECT_EQ(with(patched(dqt, 4, 0x13)), -219) << "16-bit entries need 129 bytes";
}

TEST(JpegDecoderErrors, ScanHeader)
{
    const Bytes file = readFixture("h1v1.jpg");
    // sos is the 0xFF. sos + 3 is the low length byte and sos + 4 the component count, then an id
    // and a table byte per component, with the DC table in the high nibble and the AC table in the
    // low.
    const size_t sos = findMarker(file, 0xDA);
    ASSERT_NE(sos, std::string::npos);
    ASSERT_EQ(file[sos + 4], 3);
    // Counts of 0 and 5, and a length two bytes too long, all give -212.
    EXPECT_EQ(failure(patched(file, sos + 4, 0)), -212);
    EXPECT_EQ(failure(patched(file, sos + 4, 5)), -212);
    EXPECT_EQ(failure(patched(file, sos + 3, file[sos + 3] + 2)), -212);
    EXPECT_EQ(failure(patched(file, sos + 5, 9)), -213) << "no component 9";
    EXPECT_EQ(failure(patched(file, sos + 6, 0x40)), -201) << "DC table 4";
    EXPECT_EQ(failure(patched(file, sos + 6, 0x04)), -201) << "AC table 4";
    EXPECT_EQ(failure(patched(file, sos + 6, 0x03)), -223) << "AC table 3 never defined";
    EXPECT_EQ(failure(patched(file, sos + 6, 0x30)), -223) << "DC table 3 never defined";
    // sos + 7 is the second component's id, here set to the first's.
    EXPECT_EQ(failure(patched(file, sos + 7, file[sos + 5])), -212) << "luma twice, a chroma never";

    // The image ends, or another frame begins, where its scan should.
    Bytes ended(file.begin(), file.begin() + long(sos));
    ended.insert(ended.end(), {0xFF, 0xD9});
    EXPECT_EQ(failure(ended), -216);
    const size_t sof = findMarker(file, 0xC0);
    // The copied range runs from the frame marker to the end of its segment, 2 + the segment
    // length, and is inserted just before the scan.
    const size_t sofEnd = sof + 2 + (size_t(file[sof + 2]) << 8 | file[sof + 3]);
    EXPECT_EQ(failure(withInsert(file, sos, Bytes(file.begin() + long(sof), file.begin() + long(sofEnd)))), -216);

    // A sequential colour scan has to carry all three components.
    W w;
    // A baseline frame of three components is followed by a scan that names only component 1.
    w.dqt(0).sof(0xC0, 8, 8, {{1, 0x11, 0}, {2, 0x11, 0}, {3, 0x11, 0}}).dht(0x00, {0}).dht(0x10, {0});
    w.sos({{1, 0x00}}).raw({0x00}).eoi();
    EXPECT_EQ(failure(w.bytes), -212);
}

TEST(JpegDecoderErrors, ProgressiveScans)
{
    const Bytes file = readFixture("progressive.jpg");
    EXPECT_EQ(failure(file), 0);
    // The first scan's spectral start and end sit after its count byte and 2 bytes per component.
    // Both 0 make it a DC scan, and an end of 1 is refused.
    const size_t dcScan = findMarker(file, 0xDA, 0);
    ASSERT_NE(dcScan, std::string::npos);
    const size_t n = file[dcScan + 4];
    const size_t spectral = dcScan + 5 + 2 * n;
    ASSERT_EQ(file[spectral], 0);
    ASSERT_EQ(file[spectral + 1], 0);
    EXPECT_EQ(failure(patched(file, spectral + 1, 1)), -230) << "DC scan ending at 1";

    // The first AC scan, and the first refinement scan.
    size_t acScan = std::string::npos;
    size_t refineScan = std::string::npos;
    // Looks through up to 20 scans for the first with a nonzero spectral start, an AC scan, and
    // the first whose successive-approximation high nibble is nonzero, a refinement scan.
    for (int i = 0; i < 20; ++i) {
        const size_t s = findMarker(file, 0xDA, i);
        if (s == std::string::npos)
            break;
        const size_t at = s + 5 + 2 * file[s + 4];
        if (acScan == std::string::npos && file[at] > 0)
            acScan = at;
        if (refineScan == std::string::npos && (file[at + 2] >> 4) > 0)
            refineScan = at;
    }
    ASSERT_NE(acScan, std::string::npos);
    ASSERT_NE(refineScan, std::string::npos);
    // A start one past the scan's end, or an end of 64, gives -230.
    EXPECT_EQ(failure(patched(file, acScan, uint8_t(file[acScan + 1] + 1))), -230) << "start past end";
    EXPECT_EQ(failure(patched(file, acScan + 1, 64)), -230) << "end past 63";
    const uint8_t high = file[refineScan + 2] >> 4;
    // Setting the low nibble equal to the high one gives -231.
    EXPECT_EQ(failure(patched(file, refineScan + 2, uint8_t(high << 4 | high))), -231);

    W w;
    w.dqt(0).sof(0xC2, 8, 8, {{1, 0x11, 0}, {2, 0x11, 0}, {3, 0x11, 0}}).dht(0x00, {0}).dht(0x10, {0});
    // Spectral range 1 to 5 over components 1 and 2.
    w.sos({{1, 0x00}, {2, 0x00}}, 1, 5, 0).raw({0x00}).eoi();
    EXPECT_EQ(failure(w.bytes), -230) << "AC scan of two components";
}

TEST(JpegDecoderErrors, EntropyCodedData)
{
    // Every AC symbol is "run 15, size 1": the positions run past 63.
    W runs;
    // The AC table's only symbol is 0xF1, and the data are zero bits, so every coefficient decode
    // reads it. After the DC value at 0, the positions go 16, 32, 48, 64, and 64 is past 63.
    runs.dqt(0).sof(0xC0, 8, 8, {{1, 0x11, 0}}).dht(0x00, {0}).dht(0x10, {0xF1});
    runs.sos({{1, 0x00}}).raw({0x00, 0x00, 0x00}).eoi();
    const Decoded past = decodeAll(runs.bytes);
    // Decoding starts, the row decode fails with -227, and no row is delivered.
    EXPECT_EQ(past.begin, 0);
    EXPECT_EQ(past.last, -227);
    EXPECT_EQ(past.error, -227);
    EXPECT_EQ(past.rows, 0);
    EXPECT_EQ(past.detaches, 1);

    // A DC category too large for any sample.
    W dc;
    // The DC table's only symbol is category 17.
    dc.dqt(0).sof(0xC0, 8, 8, {{1, 0x11, 0}}).dht(0x00, {17}).dht(0x10, {0});
    dc.sos({{1, 0x00}}).raw({0x00, 0x00, 0x00}).eoi();
    EXPECT_EQ(failure(dc.bytes), -227);

    // Progressive scans hold the same limit.
    W progressive;
    progressive.dqt(0).sof(0xC2, 8, 8, {{1, 0x11, 0}}).dht(0x00, {0}).dht(0x10, {0xF1});
    // A DC scan, then an AC scan over 1 to 63 using the same run table.
    progressive.sos({{1, 0x00}}, 0, 0, 0).raw({0x00}).sos({{1, 0x00}}, 1, 63, 0).raw({0x00, 0x00}).eoi();
    EXPECT_EQ(failure(progressive.bytes), -227);

    // Restart markers out of order, and missing.
    const Bytes file = readFixture("restart.jpg");
    const size_t rst = findMarker(file, 0xD0);
    ASSERT_NE(rst, std::string::npos);
    // The first restart marker is renamed from 0xD0 to 0xD1: the rows fail with -227, while the
    // error records -228.
    const Decoded swapped = decodeAll(patched(file, rst + 1, 0xD1));
    EXPECT_EQ(swapped.begin, 0);
    EXPECT_EQ(swapped.last, -227);
    EXPECT_EQ(swapped.error, -228);
    // Zeroing the marker's two bytes, so that no restart marker is found, also ends in -228.
    EXPECT_EQ(failure(patched(patched(file, rst, 0x00), rst + 1, 0x00)), -228);
    const Bytes progressiveFile = readFixture("progressive_h1v1_restart.jpg");
    // The third restart marker, 0xD2, is renamed 0xD5.
    const size_t prst = findMarker(progressiveFile, 0xD2);
    ASSERT_NE(prst, std::string::npos);
    EXPECT_EQ(failure(patched(progressiveFile, prst + 1, 0xD5)), -228);
}

TEST(JpegDecoderErrors, FailingStreams)
{
    const Bytes file = readFixture("large_restart.jpg");
    {
        MemoryJpegStream stream(file);
        // failAt 0 fails the first read, so construction itself reports -232, and the stream is
        // still detached once.
        stream.failAt = 0;
        const Decoded d = decodeWith(stream);
        EXPECT_EQ(d.constructError, -232);
        EXPECT_EQ(d.detaches, 1);
    }
    {
        // The second buffer's read fails while rows are being decoded.
        MemoryJpegStream stream(file);
        // Rows decoded before the failure are still delivered, between 1 and 79 of them.
        stream.failAt = 5000;
        const Decoded d = decodeWith(stream);
        EXPECT_EQ(d.constructError, 0);
        EXPECT_EQ(d.begin, 0);
        EXPECT_EQ(d.last, -227);
        EXPECT_EQ(d.error, -232);
        EXPECT_GT(d.rows, 0);
        EXPECT_LT(d.rows, 80);
    }

    // A decoder built with no stream reports -232 from construction.
    video::jpeg_decoder none(nullptr);
    EXPECT_EQ(none.get_error_code(), -232);

    // A stream that claims more bytes than it was asked for.
    struct Boastful : video::jpeg_decoder_stream
    {
        // Returning one byte more than asked for is treated as a stream failure, -232.
        int32_t read(uint8_t*, int32_t maximum, bool*) override { return maximum + 1; }
    } boastful;
    video::jpeg_decoder decoder(&boastful);
    EXPECT_EQ(decoder.get_error_code(), -232);
}

// Every prefix of a file: it fails with a code or decodes all its rows.
TEST(JpegDecoderErrors, TruncatedFilesEndCleanly)
{
    // A cut at 0 bytes gives -217 and one at 2 bytes gives -218. Every cut must end in 0 or a
    // negative code, and failure's own checks on detaches and rows still apply.
    for (const char* name : {"h2v2.jpg", "restart.jpg", "progressive.jpg", "progressive_h1v1_restart.jpg"}) {
        const Bytes file = readFixture(name);
        for (size_t cut = 0; cut < file.size(); ++cut) {
            const int32_t code = failure(Bytes(file.begin(), file.begin() + long(cut)));
            if (cut == 0) {
                EXPECT_EQ(code, -217);
            }
            if (cut == 2) {
                EXPECT_EQ(code, -218) << "the end pattern reads as an end of image";
            }
            ASSERT_LE(code, 0) << name << " cut at " << cut;
        }
    }

    // Cut inside its scan, a baseline file still gives all its rows.
    const Bytes file = readFixture("h2v2.jpg");
    const size_t sos = findMarker(file, 0xDA);
    // Cut halfway into the data after the scan header, the baseline decoder still reports success
    // from its last row call and delivers all 21 rows.
    const Decoded half = decodeAll(Bytes(file.begin(), file.begin() + long(sos + (file.size() - sos) / 2)));
    EXPECT_EQ(half.last, 1);
    EXPECT_EQ(half.rows, 21);
}

// Seeded random damage to good files, to run under the sanitizers.
TEST(JpegDecoderErrors, RandomDamageNeverCrashes)
{
    // The fixed seed makes every round repeatable.
    std::mt19937 random(1234);
    for (const char* name : {"grey.jpg", "h2v1.jpg", "h1v2.jpg", "restart.jpg", "progressive.jpg",
                             "progressive_h1v1_restart.jpg"}) {
        const Bytes file = readFixture(name);
        for (int round = 0; round < 300; ++round) {
            Bytes damaged = file;
            // Each of the 300 rounds overwrites 1 to 4 random positions with random bytes.
            const int flips = 1 + int(random() % 4);
            for (int i = 0; i < flips; ++i)
                damaged[random() % damaged.size()] = uint8_t(random());
            const Decoded d = decodeAll(damaged);
            ASSERT_EQ(d.detaches, 1);
            // Any decode that reports success must have produced all its rows, and no error code
            // may be positive.
            if (d.constructError == 0 && d.begin == 0 && d.last == 1) {
                ASSERT_EQ(d.rows, d.height) << name << " round " << round;
            }
            ASSERT_LE(d.error, 0);
        }
    }
}

} // namespace
} // namespace velmara::test
