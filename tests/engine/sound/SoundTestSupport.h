// Test doubles of the sound driver tests: a file held in memory and a
// reader that fills sounds with a constant sample and counts its calls.
#pragma once

#include "engine/filesystem/File.h"
#include "tests/support/MemoryFile.h"
#include "engine/sound/ISoundReader.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace soundtest {

// A small sound file; its bytes are never read, the reader makes the samples.
class MemoryFile : public velmara::test::MemoryFile {
public:
    MemoryFile() : velmara::test::MemoryFile("sounds/test.wav", std::vector<uint8_t>(64, 0)) {}
};

// Its decoding state is a counter that close clears, so a second close of
// one record shows up.
class CountingReader : public velmara::sound::ISoundReader {
public:
    explicit CountingReader(const char* extensions = "tst\0") : ISoundReader(extensions) {}
    bool open(velmara::filesystem::File*, velmara::sound::SoundFormat*) override { return true; }
    void close(velmara::sound::SoundFormat* format) override
    {
        if (format->state)
            ++closes;
        else
            ++emptyCloses;
        format->state = nullptr;
    }
    int32_t read(velmara::filesystem::File*, velmara::sound::SoundFormat* format, void* destination,
                 uint32_t firstFrame, uint32_t frameCount) override
    {
        ++reads;
        lastFirst = firstFrame;
        lastCount = frameCount;
        std::memset(destination, 0x20, frameCount * format->channels * format->bitsPerSample / 8);
        return 1;
    }

    // A format of this reader: frames of 16-bit stereo at 44100 Hz.
    velmara::sound::SoundFormat format(uint32_t frames)
    {
        velmara::sound::SoundFormat result;
        result.channels = 2;
        result.samplesPerSecond = 44100;
        result.bitsPerSample = 16;
        result.length = frames;
        result.reader = this;
        result.state = &stateMarker;
        return result;
    }

    std::atomic<int> closes{0};
    std::atomic<int> emptyCloses{0};
    std::atomic<int> reads{0};
    uint32_t lastFirst = 0;
    uint32_t lastCount = 0;
    int stateMarker = 0;
};

} // namespace soundtest
