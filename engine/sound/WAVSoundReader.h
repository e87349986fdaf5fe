// The reader of RIFF/WAVE files with PCM samples in the fixed 44-byte layout.
#pragma once

#include "engine/sound/ISoundReader.h"

namespace velmara::sound {

class WAVSoundReader : public ISoundReader {
public:
    // The offset of the first sample: "data" must stand right after a
    // 16-byte fmt chunk.
    static constexpr uint32_t kDataOffset = 44;

    WAVSoundReader();

    bool open(filesystem::File* file, SoundFormat* format) override;
    // 1 when all bytes were read, else 0.
    int32_t read(filesystem::File* file, SoundFormat* format, void* destination, uint32_t firstFrame,
                 uint32_t frameCount) override;
};

} // namespace velmara::sound
