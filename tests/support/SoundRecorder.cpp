// The recording sound driver, its catch-all provider and its reader.
#include "tests/support/SoundRecorder.h"

#include "engine/filesystem/Providers.h"
#include "engine/sound/Sound.h"

#include <cstring>

namespace velmara::test {

// Serves only paths that begin with "sound/" or "music/" and returns null for every other path.
// Each such path gets one four-byte zero MemoryFile, made on its first lookup and kept in the map,
// so a repeated find of the same path returns the same pointer.
class SoundRecorder::Provider : public filesystem::IProvider {
public:
    filesystem::File* find(const String& path) override
    {
        const std::string name = path.c_str();
        if (name.rfind("sound/", 0) != 0 && name.rfind("music/", 0) != 0)
            return nullptr;
        // operator[] inserts an empty pointer on the first lookup of a name, and the next line
        // fills it.
        auto& file = m_files[name];
        if (!file)
            file = std::make_unique<MemoryFile>(name.c_str(), std::vector<uint8_t>(4, 0));
        return file.get();
    }
    // Enumeration yields nothing, so the provider only ever answers direct lookups.
    filesystem::File* first() override { return nullptr; }
    filesystem::File* next(filesystem::File*) override { return nullptr; }

private:
    std::map<std::string, std::unique_ptr<MemoryFile>> m_files;
};

class SoundRecorder::Reader : public sound::ISoundReader {
public:
    // The extension list handed to the base holds "ogg" and "wav" separated by null characters, so
    // the reader is offered files with either extension.
    Reader() : ISoundReader("ogg\0wav\0") {}
    // Ignores the file's bytes and describes every sound as mono, 16-bit, 44100 Hz and one unit
    // long, with this reader as the one to read it.
    bool open(filesystem::File*, sound::SoundFormat* format) override
    {
        format->channels = 1;
        format->samplesPerSecond = 44100;
        format->bitsPerSample = 16;
        format->length = 1;
        format->reader = this;
        return true;
    }
    int32_t read(filesystem::File*, sound::SoundFormat*, void* destination, uint32_t, uint32_t frames) override
    {
        // Two bytes per mono 16-bit frame, so a request for 512 frames writes 1024 zero bytes and
        // reports all 512 frames as read.
        std::memset(destination, 0, size_t(frames) * 2);
        return int32_t(frames);
    }
};

class SoundRecorder::Driver : public sound::IDriver {
public:
    explicit Driver(std::vector<Played>& played) : m_played(played) {}
    bool initialize(const sound::DriverConfig&) override { return true; }
    bool isReady() override { return true; }
    sound::Instance* createInstance(filesystem::File* file, sound::SoundFormat& format, uint32_t group) override
    {
        // Nothing is streamed, so the reader and the file are closed at once and only the path is
        // kept.
        if (format.reader)
            format.reader->close(&format);
        file->close();
        auto* instance = new sound::Instance2D(group);
        // The extra reference keeps the instance alive while it sits in the list; clear() gives it
        // back.
        instance->addRef();
        m_played.push_back(Played{file->path().c_str(), instance});
        return instance;
    }
    void stopAll() override
    {
        // Marks each recorded instance as not playing but keeps it in the list, so count() and
        // last() still find it.
        for (auto& played : m_played)
            played.instance->playing = 0;
    }
    const char* getErrorText() override { return nullptr; }

private:
    std::vector<Played>& m_played;
};

// m_previous takes the driver in place before the constructor body replaces it. The Driver only
// binds a reference to m_played, so m_played may still be unbuilt at this point.
SoundRecorder::SoundRecorder()
    : m_provider(std::make_unique<Provider>()),
      m_reader(std::make_unique<Reader>()),
      m_driver(std::make_unique<Driver>(m_played)),
      m_previous(sound::g_driver)
{
    filesystem::addProvider(m_provider.get());
    sound::addReader(m_reader.get());
    sound::g_driver = m_driver.get();
}

SoundRecorder::~SoundRecorder()
{
    // The held instances are released first, and then the driver, reader and provider are put back
    // in the reverse order of their registration.
    clear();
    sound::g_driver = m_previous;
    sound::removeReader(m_reader.get());
    filesystem::removeProvider(m_provider.get());
}

int SoundRecorder::count(const std::string& path) const
{
    int n = 0;
    for (const auto& played : m_played)
        n += played.path == path;
    return n;
}

sound::Instance* SoundRecorder::last(const std::string& path) const
{
    // Scans from the back, so the newest instance of the path is the one found.
    for (auto it = m_played.rbegin(); it != m_played.rend(); ++it)
        if (it->path == path)
            return it->instance;
    return nullptr;
}

void SoundRecorder::clear()
{
    // Drops the reference that createInstance added to each instance.
    for (auto& played : m_played)
        played.instance->release();
    m_played.clear();
}

} // namespace velmara::test
