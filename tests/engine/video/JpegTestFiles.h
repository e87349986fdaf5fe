// Helpers of the JPEG decoder tests: fixture files, a whole-image decode,
// marker look-up for editing files, and a writer for hand-made files.
#pragma once

#include "engine/video/JpegDecoder.h"
#include "tests/support/MemoryJpegStream.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velmara::test {

using Bytes = std::vector<uint8_t>;

inline Bytes readFixture(const std::string& name)
{
    std::ifstream in(std::string(VELMARA_TEST_DATA) + "/jpeg/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A binary PGM (P5) or PPM (P6) image as written by the reference decoder.
struct Pnm
{
    int width = 0;
    int height = 0;
    int channels = 0;
    Bytes pixels;
};

inline Pnm readPnm(const std::string& name)
{
    const Bytes file = readFixture(name);
    Pnm pnm;
    size_t pos = 2;
    auto number = [&]() {
        while (pos < file.size() && (file[pos] == ' ' || file[pos] == '\n'))
            ++pos;
        int value = 0;
        while (pos < file.size() && file[pos] >= '0' && file[pos] <= '9')
            value = value * 10 + (file[pos++] - '0');
        return value;
    };
    if (file.size() < 2 || file[0] != 'P')
        return pnm;
    pnm.channels = file[1] == '6' ? 3 : 1;
    pnm.width = number();
    pnm.height = number();
    number();
    ++pos;
    pnm.pixels.assign(file.begin() + long(pos), file.end());
    return pnm;
}

// Everything one decoder gives for a file.
struct Decoded
{
    int32_t constructError = 0;
    int32_t begin = 0;
    int32_t last = 0; // the result that ended the rows
    int32_t error = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;
    int32_t bytesPerPixel = 0;
    int rows = 0;
    std::vector<uint32_t> lengths;
    Bytes pixels;
    int attaches = 0;
    int detaches = 0;
};

inline Decoded decodeWith(MemoryJpegStream& stream)
{
    Decoded out;
    {
        video::jpeg_decoder decoder(&stream);
        out.constructError = decoder.get_error_code();
        out.width = decoder.get_width();
        out.height = decoder.get_height();
        out.components = decoder.get_num_components();
        if (out.constructError == 0) {
            out.begin = decoder.begin_decoding();
            out.bytesPerPixel = decoder.get_bytes_per_pixel();
            if (out.begin == 0) {
                const uint8_t* row = nullptr;
                uint32_t length = 0;
                // Bounded, so that a decoder that never ends fails the test.
                for (int guard = 0; guard <= video::jpeg_decoder::kMaxDimension; ++guard) {
                    out.last = decoder.decode(&row, &length);
                    if (out.last != 0)
                        break;
                    ++out.rows;
                    out.lengths.push_back(length);
                    out.pixels.insert(out.pixels.end(), row, row + length);
                }
            }
        }
        out.error = decoder.get_error_code();
        decoder.free_all_blocks();
    }
    out.attaches = stream.attaches;
    out.detaches = stream.detaches;
    return out;
}

inline Decoded decodeAll(const Bytes& file)
{
    MemoryJpegStream stream(file);
    return decodeWith(stream);
}

// Offset of the FF of the nth segment with this marker, walking the header
// segments and, past a scan header, the entropy-coded data; npos if none.
inline size_t findMarker(const Bytes& file, int marker, int nth = 0)
{
    size_t pos = 2;
    while (pos + 1 < file.size()) {
        if (file[pos] != 0xFF) {
            ++pos;
            continue;
        }
        const int m = file[pos + 1];
        if (m == 0xFF || m == 0x00) {
            ++pos;
            continue;
        }
        if (m == marker && nth-- == 0)
            return pos;
        if ((m >= 0xD0 && m <= 0xD9) || m == 0x01) {
            pos += 2;
            continue;
        }
        if (pos + 3 >= file.size())
            break;
        const size_t length = size_t(file[pos + 2]) << 8 | file[pos + 3];
        pos += 2 + length;
    }
    return std::string::npos;
}

inline Bytes withInsert(Bytes file, size_t at, const Bytes& bytes)
{
    file.insert(file.begin() + long(at), bytes.begin(), bytes.end());
    return file;
}

// Hand-made files: segments are appended in the order of the calls.
class JpegWriter
{
public:
    JpegWriter() { bytes = {0xFF, 0xD8}; }

    struct Component
    {
        uint8_t id;
        uint8_t sampling;
        uint8_t quant;
    };
    struct ScanComponent
    {
        uint8_t id;
        uint8_t tables;
    };

    JpegWriter& segment(uint8_t marker, const Bytes& body)
    {
        const size_t length = body.size() + 2;
        bytes.insert(bytes.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
        bytes.insert(bytes.end(), body.begin(), body.end());
        return *this;
    }
    // Table `index` with every entry 1.
    JpegWriter& dqt(uint8_t index)
    {
        Bytes body(65, 1);
        body[0] = index;
        return segment(0xDB, body);
    }
    JpegWriter& sof(uint8_t marker, int width, int height, const std::vector<Component>& comps)
    {
        Bytes body = {8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width),
                      uint8_t(comps.size())};
        for (const Component& c : comps)
            body.insert(body.end(), {c.id, c.sampling, c.quant});
        return segment(marker, body);
    }
    // A table whose codes are one bit each: "0" is the first symbol, "1"
    // (when given) the second.
    JpegWriter& dht(uint8_t index, const Bytes& symbols)
    {
        Bytes body = {index, uint8_t(symbols.size())};
        body.resize(17, 0);
        body.insert(body.end(), symbols.begin(), symbols.end());
        return segment(0xC4, body);
    }
    JpegWriter& sos(const std::vector<ScanComponent>& comps, uint8_t ss = 0, uint8_t se = 63, uint8_t a = 0)
    {
        Bytes body = {uint8_t(comps.size())};
        for (const ScanComponent& c : comps)
            body.insert(body.end(), {c.id, c.tables});
        body.insert(body.end(), {ss, se, a});
        return segment(0xDA, body);
    }
    JpegWriter& raw(const Bytes& data)
    {
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    JpegWriter& eoi() { return raw({0xFF, 0xD9}); }

    // A complete 8 x 8 greyscale file whose blocks are all "DC 0, end".
    static Bytes flatGrey(uint8_t sofMarker = 0xC0)
    {
        JpegWriter w;
        w.dqt(0).sof(sofMarker, 8, 8, {{1, 0x11, 0}}).dht(0x00, {0}).dht(0x10, {0});
        w.sos({{1, 0x00}}).raw({0x00}).eoi();
        return w.bytes;
    }

    Bytes bytes;
};

} // namespace velmara::test
