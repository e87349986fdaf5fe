// The interface of every sound driver, with the records that start a driver
// and describe a sound to it.
#pragma once

#include <cstdint>

namespace velmara::filesystem {
class File;
}
namespace velmara::windowsystem {
class Widget;
}

namespace velmara::sound {

class Instance;
class ISoundReader;

// How the output should be set up.
struct DriverConfig {
    uint32_t channels = 2;
    uint32_t samplesPerSecond = 44100;
    uint16_t bitsPerSample = 16;
    windowsystem::Widget* mainWindow = nullptr; // may be null
};

// A sound as a reader found it.
struct SoundFormat {
    uint32_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t bitsPerSample = 0;
    uint32_t length = 0;            // in sample frames
    ISoundReader* reader = nullptr;
    void* state = nullptr;          // the reader's decoding state, or null
};

class IDriver {
public:
    virtual ~IDriver() = default;
    virtual bool initialize(const DriverConfig& config) = 0;
    virtual bool isReady() = 0;
    // A new instance with one reference for the caller, or null.
    virtual Instance* createInstance(filesystem::File* file, SoundFormat& format, uint32_t group) = 0;
    virtual void stopAll() = 0;
    // Null while all is well.
    virtual const char* getErrorText() = 0;
};

} // namespace velmara::sound
