// libFuzzer target: the JPEG decoder over arbitrary bytes, headers to the
// last row.
#include "engine/video/JpegDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Hands the fuzz input to the decoder in reads of at most maximum bytes, each one starting where
// the last stopped, so the position never passes the size.
class BytesStream : public velmara::video::jpeg_decoder_stream
{
public:
    BytesStream(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    int32_t read(uint8_t* buffer, int32_t maximum, bool* end_of_stream) override
    {
        size_t count = m_size - m_position;
        if (count > size_t(maximum))
            count = size_t(maximum);
        if (count)
            std::memcpy(buffer, m_data + m_position, count);
        m_position += count;
        // The end is flagged as soon as the last byte is handed out, so an empty input flags it on
        // the very first read, which returns 0.
        if (m_position == m_size)
            *end_of_stream = true;
        return int32_t(count);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BytesStream stream(data, size);
    velmara::video::jpeg_decoder decoder(&stream);
    // Huge frames are valid but only slow the search down.
    if (decoder.get_error_code() == 0 && int64_t(decoder.get_width()) * decoder.get_height() <= (1 << 20)
        && decoder.begin_decoding() == 0) {
        const uint8_t* row = nullptr;
        uint32_t length = 0;
        uint32_t sum = 0;
        while (decoder.decode(&row, &length) == 0) {
            for (uint32_t i = 0; i < length; ++i)
                sum += row[i];
        }
        // Makes the row sum used, so the reads of every decoded row count.
        if (sum == 0xFFFFFFFFu)
            decoder.stop_decoding(-227);
    }
    // Reached on every path, also when the header failed or decoding never began.
    decoder.free_all_blocks();
    return 0;
}
