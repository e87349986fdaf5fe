// The reader of Ogg Vorbis files, decoded through vorbisfile into 16-bit
// little-endian signed samples.
#pragma once

#include "engine/sound/ISoundReader.h"

#include <cstddef>
#include <cstdint>

namespace velmara::sound {

class OGGSoundReader : public ISoundReader {
public:
    OGGSoundReader();

    // Leaves the open decoder in the format's state.
    bool open(filesystem::File* file, SoundFormat* format) override;
    // Ends the decoder and clears the state.
    void close(SoundFormat* format) override;
    // 0, or the failure of the seek to the first frame. A decoding error
    // keeps what was decoded before it.
    int32_t read(filesystem::File* file, SoundFormat* format, void* destination, uint32_t firstFrame,
                 uint32_t frameCount) override;

    // The decoder's access to the file, on its size and position; the
    // decoder never closes the file.
    static size_t readCallback(void* buffer, size_t size, size_t count, void* file);
    static int seekCallback(void* file, int64_t offset, int whence);
    static int closeCallback(void* file);
    static long tellCallback(void* file);
};

} // namespace velmara::sound
