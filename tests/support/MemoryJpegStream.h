// A JPEG decoder stream over bytes in memory, with hooks for the failures
// of a real source: a read error after some bytes, and a source that stops
// delivering without reporting its end.
#pragma once

#include "engine/video/JpegDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace velmara::test {

class MemoryJpegStream : public video::jpeg_decoder_stream
{
public:
    explicit MemoryJpegStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    int32_t read(uint8_t* buffer, int32_t maximum, bool* end_of_stream) override
    {
        ++reads;
        if (m_position >= failAt)
            return -1;
        size_t count = std::min(size_t(maximum), m_bytes.size() - m_position);
        count = std::min(count, chunk);
        if (m_position + count > failAt)
            count = failAt - m_position;
        if (count)
            std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        if (m_position == m_bytes.size() && !silentEnd)
            *end_of_stream = true;
        return int32_t(count);
    }
    void attach() override { ++attaches; }
    void detach() override { ++detaches; }

    size_t failAt = SIZE_MAX;  // position at which reads fail
    size_t chunk = SIZE_MAX;   // most bytes handed out by one read
    bool silentEnd = false;    // never set the end flag, just deliver 0 bytes
    int reads = 0;
    int attaches = 0;
    int detaches = 0;

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};

} // namespace velmara::test
