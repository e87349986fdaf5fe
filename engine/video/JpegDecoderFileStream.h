// Feeds the JPEG decoder from an engine file.
#pragma once

#include "engine/video/JpegDecoder.h"

namespace velmara::filesystem {
class File;
}

namespace velmara::video {

class JpegDecoderFileStream : public jpeg_decoder_stream
{
public:
    // Rewinds the file; it must be open and stay so while the stream is used.
    explicit JpegDecoderFileStream(filesystem::File* file);

    // Reads what is left of the file, at most `maximum` bytes; the end flag
    // goes up once the request was larger than what remained. -1 when the
    // file fails.
    int32_t read(uint8_t* buffer, int32_t maximum, bool* end_of_stream) override;
    void attach() override {}
    void detach() override {}

private:
    filesystem::File* m_file;
};

} // namespace velmara::video
