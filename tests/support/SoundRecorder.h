// Records the sounds a test's code plays by file name: while it lives, every
// path under "sound/" or "music/" is found, read as a short silent sound and
// handed to a driver that keeps each instance with the path it came from.
#pragma once

#include "engine/filesystem/IProvider.h"
#include "engine/sound/IDriver.h"
#include "engine/sound/ISoundReader.h"
#include "engine/sound/Instance.h"
#include "tests/support/MemoryFile.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmara::test {

class SoundRecorder {
public:
    struct Played {
        std::string path;
        sound::Instance* instance;  // held by the recorder
    };

    // Takes the place of the current sound driver and registers its own
    // provider and reader; all three are put back by the destructor.
    SoundRecorder();
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    const std::vector<Played>& played() const { return m_played; }
    // How many instances were made of the path.
    int count(const std::string& path) const;
    // The last instance made of the path, or null.
    sound::Instance* last(const std::string& path) const;
    void clear();

private:
    class Provider;
    class Reader;
    class Driver;

    std::unique_ptr<Provider> m_provider;
    std::unique_ptr<Reader> m_reader;
    std::unique_ptr<Driver> m_driver;
    sound::IDriver* m_previous;
    std::vector<Played> m_played;
};

} // namespace velmara::test
