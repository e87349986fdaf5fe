// The interface of the readers that turn a sound file into PCM samples.
#pragma once

#include "engine/sound/IDriver.h"

#include <cstdint>

namespace velmara::sound {

class ISoundReader {
public:
    // `extensions`: texts each ended by a zero byte, the list ended by an
    // empty text ("wav\0" gives one extension).
    explicit ISoundReader(const char* extensions);
    virtual ~ISoundReader() = default;

    // Reads the file's header into the format; false when the file is not
    // one of this reader's.
    virtual bool open(filesystem::File* file, SoundFormat* format) = 0;
    // Frees the decoding state that open left in the format.
    virtual void close(SoundFormat* format);
    // Decodes frameCount frames from firstFrame on into the destination.
    virtual int32_t read(filesystem::File* file, SoundFormat* format, void* destination, uint32_t firstFrame,
                         uint32_t frameCount) = 0;

    const char* extensions;
    uint32_t extensionCount;
};

} // namespace velmara::sound
