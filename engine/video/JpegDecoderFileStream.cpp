#include "engine/video/JpegDecoderFileStream.h"

#include "engine/filesystem/File.h"

namespace velmara::video {

JpegDecoderFileStream::JpegDecoderFileStream(filesystem::File* file) : m_file(file)
{
    m_file->seek(0);
}

int32_t JpegDecoderFileStream::read(uint8_t* buffer, int32_t maximum, bool* end_of_stream)
{
    if (maximum < 0)
        return -1;
    const uint32_t size = m_file->size();
    const uint32_t position = m_file->position();
    const uint32_t remaining = position < size ? size - position : 0;
    uint32_t count = uint32_t(maximum);
    if (count > remaining) {
        count = remaining;
        *end_of_stream = true;
    }
    if (count == 0)
        return 0;
    if (!m_file->read(buffer, count))
        return -1;
    // A file on disk may come up short when it shrank since it was opened;
    // only the bytes that arrived count, and nothing more will come.
    const uint32_t delivered = m_file->position() - position;
    if (delivered < count)
        *end_of_stream = true;
    return delivered > count ? -1 : int32_t(delivered);
}

} // namespace velmara::video
