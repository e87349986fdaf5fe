// The sound module: volumes, the reader registry, the choice of a reader by
// content, instances by file name through the providers, and sounds played
// through the real driver and its thread onto SDL's "disk" output.
#include "engine/app/Libraries.h"
#include "engine/filesystem/IProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/sound/DriverDSound8Win32.h"
#include "engine/sound/DriverStub.h"
#include "engine/sound/GroupVolumes.h"
#include "engine/sound/Instance.h"
#include "engine/sound/OGGSoundReader.h"
#include "engine/sound/Sound.h"
#include "engine/sound/WAVSoundReader.h"
#include "platform/system/Library.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/SoundWriters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace velmara;
using namespace velmara::sound;
using velmara::test::MemoryFile;

namespace {

// Files held in memory under their paths.
class MemoryProvider : public filesystem::IProvider {
public:
    // The provider owns each file through unique_ptr, so the returned pointer stays valid while
    // the vector grows.
    MemoryFile* add(const char* path, std::vector<uint8_t> bytes)
    {
        m_files.push_back(std::make_unique<MemoryFile>(path, std::move(bytes)));
        return m_files.back().get();
    }
    // Linear search by exact path, returning the first match or null.
    filesystem::File* find(const String& path) override
    {
        for (auto& file : m_files)
            if (file->path() == path)
                return file.get();
        return nullptr;
    }
    filesystem::File* first() override { return m_files.empty() ? nullptr : m_files.front().get(); }
    // Returns the file after the given one, or null for the last file or one not held here.
    filesystem::File* next(filesystem::File* file) override
    {
        for (size_t i = 0; i + 1 < m_files.size(); ++i)
            if (m_files[i].get() == file)
                return m_files[i + 1].get();
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<MemoryFile>> m_files;
};

// Keeps every instance it makes, with a reference of its own, and the
// format it was given.
class RecordingDriver : public IDriver {
public:
    // Drops the reference the driver took on each instance and closes any recorded format whose
    // reader is still set.
    ~RecordingDriver() override
    {
        for (Instance2D* instance : instances)
            instance->release();
        for (SoundFormat& format : formats)
            if (format.reader)
                format.reader->close(&format);
    }
    bool initialize(const DriverConfig&) override { return true; }
    bool isReady() override { return true; }
    // File, format copy and group are recorded before refusing, so a test can see what the driver
    // was handed even when it makes nothing.
    Instance* createInstance(filesystem::File* file, SoundFormat& format, uint32_t group) override
    {
        files.push_back(file);
        formats.push_back(format);
        groups.push_back(group);
        if (refuse) {
            // The recorded copy is closed and its reader cleared so the destructor does not close
            // it a second time.
            if (format.reader)
                format.reader->close(&formats.back());
            formats.back().reader = nullptr;
            return nullptr;
        }
        auto* instance = new Instance2D(group);
        // Marking the instance as already playing with start 9.0 lets a test see whether
        // playSound's later play call changes start.
        if (startPlaying) {
            instance->playing = 1;
            instance->start = 9.0f;
        }
        // This extra reference is why spawnInstance's result reports a count of 2 and why the
        // destructor calls release.
        instance->addRef();
        instances.push_back(instance);
        return instance;
    }
    void stopAll() override { ++stopAlls; }
    const char* getErrorText() override { return nullptr; }

    std::vector<Instance2D*> instances;
    std::vector<filesystem::File*> files;
    std::vector<SoundFormat> formats;
    std::vector<uint32_t> groups;
    bool refuse = false;
    bool startPlaying = false;
    int stopAlls = 0;
};

// Builds a 16-bit WAV of frames × channels samples, each equal to value, at 44100 Hz unless a rate
// is given.
std::vector<uint8_t> constantWav(uint16_t channels, uint32_t frames, int16_t value, uint32_t rate = 44100)
{
    return testsupport::makeWav(channels, 16, rate,
                                testsupport::pcm16Bytes(std::vector<int16_t>(size_t(frames) * channels, value)));
}

class SoundModuleTest : public ::testing::Test {
protected:
    // Group volumes are reset because they are global and other tests change them.
    void SetUp() override
    {
        filesystem::addProvider(&provider);
        for (auto& volume : g_groupVolumes)
            volume = 1.0f;
    }
    // Readers are removed from index 0 until none remain, as removal shifts later readers down;
    // the hidden entry point and loaded libraries are restored so the next test starts clean.
    void TearDown() override
    {
        shutdown();
        while (g_readerCount)
            removeReader(g_readers[0]);
        filesystem::removeProvider(&provider);
        for (auto& volume : g_groupVolumes)
            volume = 1.0f;
        platform::restoreHiddenLibraries();
        app::freeLibraries();
    }
    void registerReaders()
    {
        addReader(&ogg);
        addReader(&wav);
    }
    RecordingDriver* useRecordingDriver()
    {
        auto* driver = new RecordingDriver;
        // Setting g_driver directly skips initialize, so the driver under test records calls
        // instead of producing sound.
        g_driver = driver;
        return driver;
    }

    MemoryProvider provider;
    OGGSoundReader ogg;
    WAVSoundReader wav;
};

// Waits up to a few seconds for the condition, checking each millisecond.
template <typename Condition>
bool eventually(Condition condition, int milliseconds = 5000)
{
    // Checks once per millisecond for up to the given count, then once more, so the default waits
    // about 5 seconds before failing.
    for (int i = 0; i < milliseconds; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

} // namespace

// Group volumes are clamped to 0..1, so 1.7 becomes 1.0, -0.5 becomes 0.0 and NaN becomes 0.0;
// getVolume(1) is master times group, 0.5 × 0.8 = 0.4.
TEST_F(SoundModuleTest, VolumesAreHeldToTheUnitRangeAndMultiplyWithTheMaster)
{
    setVolume(1, 1.7f);
    EXPECT_EQ(getGroupVolume(1), 1.0f);
    setVolume(0, 0.25f);
    setVolume(2, -0.5f);
    EXPECT_EQ(getGroupVolume(0), 0.25f);
    EXPECT_EQ(getGroupVolume(2), 0.0f);
    setVolume(1, 0.8f);
    setVolume(5, 0.5f); // any other number is the master
    EXPECT_EQ(getGroupVolume(3), 0.5f);
    EXPECT_EQ(getGroupVolume(1), 0.8f);
    EXPECT_FLOAT_EQ(getVolume(1), 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(getVolume(0), 0.5f * 0.25f);
    EXPECT_FLOAT_EQ(getVolume(7), 0.25f);
    setVolume(3, std::nanf(""));
    EXPECT_EQ(getGroupVolume(3), 0.0f);
    // Setting the master leaves the groups alone.
    EXPECT_EQ(getGroupVolume(1), 0.8f);
}

// A duplicate and a null pointer are ignored, the table holds 16 readers, and removal keeps the
// order of the rest while freeing the last slot for the seventeenth.
TEST_F(SoundModuleTest, ReaderRegistryKeepsOrderSkipsDuplicatesAndStopsAtSixteen)
{
    std::vector<std::unique_ptr<WAVSoundReader>> readers;
    for (int i = 0; i < 17; ++i)
        readers.push_back(std::make_unique<WAVSoundReader>());
    addReader(readers[0].get());
    addReader(readers[0].get());
    addReader(nullptr);
    EXPECT_EQ(g_readerCount, 1u);
    for (int i = 1; i < 17; ++i)
        addReader(readers[i].get());
    ASSERT_EQ(g_readerCount, 16u);
    EXPECT_EQ(g_readers[15], readers[15].get()); // the seventeenth is ignored

    removeReader(readers[16].get()); // not registered: nothing moves
    EXPECT_EQ(g_readerCount, 16u);
    removeReader(readers[3].get());
    ASSERT_EQ(g_readerCount, 15u);
    EXPECT_EQ(g_readers[2], readers[2].get());
    EXPECT_EQ(g_readers[3], readers[4].get());
    EXPECT_EQ(g_readers[14], readers[15].get());
    addReader(readers[16].get());
    EXPECT_EQ(g_readers[15], readers[16].get());
}

// The OGG reader is registered first and tried first, so a WAV file named .ogg shows that content,
// not the extension, decides which reader is used.
TEST_F(SoundModuleTest, ReadersAreChosenByContentInRegistrationOrder)
{
    registerReaders();
    MemoryFile* wavNamedOgg = provider.add("sounds/wave.ogg", constantWav(1, 100, 5));
    MemoryFile* oggNamedWav = provider.add("sounds/vorbis.wav",
        testsupport::makeOgg(2, 22050, testsupport::sineWave(2, 22050, 2000, 440, 5000)));
    MemoryFile* neither = provider.add("sounds/text.wav", std::vector<uint8_t>(80, 'x'));

    SoundFormat format{};
    EXPECT_EQ(findReader(wavNamedOgg, &format), &wav); // opened by findReader
    EXPECT_TRUE(wavNamedOgg->isOpen());
    EXPECT_EQ(format.length, 100u);

    format = SoundFormat{};
    EXPECT_EQ(findReader(oggNamedWav, &format), &ogg);
    EXPECT_EQ(format.channels, 2u);
    EXPECT_EQ(format.length, 2000u);
    // No driver takes this format, so the decoder state is closed here.
    ogg.close(&format);

    format = SoundFormat{};
    EXPECT_EQ(findReader(neither, &format), nullptr);
    EXPECT_EQ(format.state, nullptr);
    EXPECT_EQ(findReader(nullptr, &format), nullptr);
}

// The noise file exists and parses as nothing; like the empty and missing names, it never reaches
// the driver and is left closed.
TEST_F(SoundModuleTest, SpawnInstanceFindsTheFileAndHandsTheDriverItsFormat)
{
    registerReaders();
    RecordingDriver* driver = useRecordingDriver();
    MemoryFile* file = provider.add("sounds/click.wav", constantWav(2, 250, 7));
    provider.add("sounds/noise.wav", std::vector<uint8_t>(64, 0));

    EXPECT_EQ(spawnInstance(String(""), 1), nullptr);
    EXPECT_EQ(spawnInstance(String("sounds/missing.wav"), 1), nullptr);
    EXPECT_EQ(spawnInstance(String("sounds/noise.wav"), 1), nullptr);
    EXPECT_FALSE(provider.find(String("sounds/noise.wav")) == nullptr);
    EXPECT_FALSE(static_cast<MemoryFile*>(provider.find(String("sounds/noise.wav")))->isOpen());
    EXPECT_TRUE(driver->formats.empty());

    Instance* instance = spawnInstance(String("sounds/click.wav"), 2);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->count(), 2); // the caller's and the driver's
    ASSERT_EQ(driver->formats.size(), 1u);
    EXPECT_EQ(driver->files[0], file);
    EXPECT_EQ(driver->groups[0], 2u);
    EXPECT_EQ(driver->formats[0].reader, &wav);
    EXPECT_EQ(driver->formats[0].length, 250u);
    EXPECT_EQ(driver->formats[0].channels, 2u);
    // This drops the caller's reference; the driver's own reference goes in its destructor.
    instance->release();

    // A driver that makes nothing leaves the file closed.
    driver->refuse = true;
    EXPECT_EQ(spawnInstance(String("sounds/click.wav"), 1), nullptr);
    EXPECT_FALSE(file->isOpen());
}

// Volume 2.0 clamps to 1.0 and -1.0 to 0.0; pan -3.0 clamps to -1.0 and 7.0 to 1.0; playSound uses
// group 1.
TEST_F(SoundModuleTest, PlaySoundAppliesItsVolumePanAndStart)
{
    registerReaders();
    RecordingDriver* driver = useRecordingDriver();
    provider.add("sounds/hit.wav", constantWav(1, 50, 100));

    ASSERT_TRUE(playSound(String("sounds/hit.wav"), 2.0f, -3.0f, 0.5f));
    ASSERT_TRUE(playSound(String("sounds/hit.wav"), 0.3f, 0.25f, 0.0f));
    ASSERT_TRUE(playSound(String("sounds/hit.wav"), -1.0f, 7.0f, 0.0f));
    ASSERT_EQ(driver->instances.size(), 3u);
    Instance2D* first = driver->instances[0];
    EXPECT_EQ(first->volume, 1.0f);
    EXPECT_EQ(first->pan, -1.0f); // fully left
    EXPECT_EQ(first->start, 0.5f);
    EXPECT_EQ(first->playing, 1);
    EXPECT_EQ(first->paused, 0);
    EXPECT_EQ(first->loop, 0);
    EXPECT_EQ(first->group, 1u);
    // playSound gave up its own reference before returning, leaving only the driver's.
    EXPECT_EQ(first->count(), 1); // only the driver holds it now
    EXPECT_EQ(driver->instances[1]->volume, 0.3f);
    EXPECT_EQ(driver->instances[1]->pan, 0.25f);
    EXPECT_EQ(driver->instances[2]->volume, 0.0f);
    EXPECT_EQ(driver->instances[2]->pan, 1.0f);

    // An instance that already plays keeps its own start.
    driver->startPlaying = true;
    ASSERT_TRUE(playSound(String("sounds/hit.wav"), 1.0f, 0.0f, 2.0f));
    EXPECT_EQ(driver->instances[3]->start, 9.0f);

    // A missing file and a refusing driver both make playSound return false.
    EXPECT_FALSE(playSound(String("sounds/none.wav"), 1.0f, 0.0f, 0.0f));
    driver->refuse = true;
    EXPECT_FALSE(playSound(String("sounds/hit.wav"), 1.0f, 0.0f, 0.0f));

    stopAll();
    EXPECT_EQ(driver->stopAlls, 1);
}

TEST_F(SoundModuleTest, WithoutADriverNothingIsSpawnedAndNothingLeaks)
{
    registerReaders();
    MemoryFile* file = provider.add("sounds/v.ogg",
        testsupport::makeOgg(1, 8000, testsupport::sineWave(1, 8000, 800, 300, 5000)));
    EXPECT_EQ(spawnInstance(String("sounds/v.ogg"), 1), nullptr);
    EXPECT_FALSE(file->isOpen());
    stopAll();
}

TEST_F(SoundModuleTest, InitializeFallsBackToTheStubThatSpawnsNothing)
{
    // SDL's dummy audio driver lets the real driver open without a sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    app::readOsVersion();
    registerReaders();
    MemoryFile* file = provider.add("sounds/v.ogg",
        testsupport::makeOgg(1, 8000, testsupport::sineWave(1, 8000, 800, 300, 5000)));

    setVolume(1, 0.2f);
    // initialize resets group volumes, so the 0.2 set before it reads back as 1.0.
    ASSERT_TRUE(initialize(DriverConfig{}));
    auto* real = dynamic_cast<DriverDSound8Win32*>(g_driver);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(getGroupVolume(1), 1.0f);
    // A sound of no frames gets no buffer; it is taken, ends and is freed.
    provider.add("sounds/empty.wav", testsupport::makeWav(2, 16, 44100, {}));
    EXPECT_TRUE(playSound(String("sounds/empty.wav"), 1.0f, 0.0f, 0.0f));
    // Waits up to about 3 seconds for the driver to drop the record of the empty sound.
    for (int i = 0; i < 3000 && real->recordCount() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(real->recordCount(), 0u);
    shutdown();
    EXPECT_EQ(g_driver, nullptr);

    ASSERT_TRUE(platform::registerDirectSoundLibrary());
    // With DirectSoundCreate8 hidden, initialize still succeeds but installs DriverStub.
    ASSERT_TRUE(platform::hideEntryPoint("dsound.dll", "DirectSoundCreate8"));
    ASSERT_TRUE(initialize(DriverConfig{}));
    EXPECT_NE(dynamic_cast<DriverStub*>(g_driver), nullptr);
    // The stub ends the Ogg decoder (a leak otherwise, under ASan).
    EXPECT_EQ(spawnInstance(String("sounds/v.ogg"), 1), nullptr);
    EXPECT_FALSE(playSound(String("sounds/v.ogg"), 1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(file->isOpen());
}

// A looping sound, stopped by its owner, then a one-shot at half master
// volume and fully left, all through the DirectSound driver, its thread
// and the mixer into the file SDL's "disk" driver writes.
TEST_F(SoundModuleTest, LoopingAndOneShotSoundsPlayThroughTheDriverAndStopCleanly)
{
    // mkstemp only reserves a unique name; the descriptor is closed and SDL's disk driver writes
    // to that path.
    char name[] = "/tmp/velmara-module-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string path = name;
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    app::readOsVersion();
    registerReaders();
    // At 44100 Hz, 441 frames last 10 ms and 2205 frames 50 ms; the two constant values let each
    // sound be told apart in the output.
    const uint32_t loopFrames = 441, shotFrames = 2205;
    const int16_t loopValue = 1000, shotValue = 8192;
    provider.add("sounds/loop.wav", constantWav(2, loopFrames, loopValue));
    provider.add("sounds/shot.wav", constantWav(2, shotFrames, shotValue));

    ASSERT_TRUE(initialize(DriverConfig{}));
    auto* driver = dynamic_cast<DriverDSound8Win32*>(g_driver);
    ASSERT_NE(driver, nullptr);

    Instance* loop = spawnInstance(String("sounds/loop.wav"), 1);
    ASSERT_NE(loop, nullptr);
    ASSERT_TRUE(loop->play(true, 0.0f));
    // Many times the loop's 10 ms, and it still plays: the file is read
    // until it holds the loop several times over, however slowly a loaded
    // machine lets SDL's thread write it.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Counts samples equal to the loop's value in what has been written so far; a file that cannot
    // be opened yet counts 0.
    auto loopSamplesWritten = [&] {
        size_t count = 0;
        if (FILE* so_far = std::fopen(path.c_str(), "rb")) {
            int16_t value = 0;
            while (std::fread(&value, sizeof(value), 1, so_far) == 1)
                count += value == loopValue;
            std::fclose(so_far);
        }
        return count;
    };
    // 2 × 441 × 4 = 3528 samples, the loop's stereo samples four times over.
    EXPECT_TRUE(eventually([&] { return loopSamplesWritten() > 2u * loopFrames * 4; }));
    EXPECT_EQ(loop->playing, 1);
    // The owner stops the loop by clearing playing and releasing it; the record count falling to
    // zero shows the driver let it go.
    loop->playing = 0;
    loop->release();
    EXPECT_TRUE(eventually([&] { return driver->recordCount() == 0; }));

    // Group 3 sets the master here, as the volume test shows.
    setVolume(3, 0.5f);
    // Pan -3.0 clamps to fully left, so every right-channel sample of the shot is expected to be
    // 0.
    ASSERT_TRUE(playSound(String("sounds/shot.wav"), 1.0f, -3.0f, 0.0f));
    EXPECT_TRUE(eventually([&] { return driver->recordCount() == 0; }));
    shutdown();
    app::freeLibraries();

    std::vector<int16_t> samples;
    FILE* out = std::fopen(path.c_str(), "rb");
    ASSERT_NE(out, nullptr);
    int16_t sample = 0;
    while (std::fread(&sample, sizeof(sample), 1, out) == 1)
        samples.push_back(sample);
    std::fclose(out);
    std::remove(path.c_str());

    // The master's 0.5 goes out as -752 hundredths of a decibel.
    const double shotExpected = shotValue * std::pow(10.0, -752.0 / 2000.0);
    size_t loopHeard = 0, shotLeft = 0, other = 0;
    // Samples are interleaved, so even indices are the left channel; silence is skipped and any
    // non-zero value that is neither the loop's nor a left shot sample within 1 counts as other.
    for (size_t i = 0; i < samples.size(); ++i) {
        const int16_t value = samples[i];
        if (value == 0)
            continue;
        if (value == loopValue)
            ++loopHeard;
        else if (i % 2 == 0 && std::fabs(value - shotExpected) <= 1.0)
            ++shotLeft;
        else
            ++other;
    }
    // 2 × 441 × 3 = 2646 loop samples at least.
    EXPECT_GT(loopHeard, 2u * loopFrames * 3); // it went round several times
    EXPECT_EQ(shotLeft, shotFrames);          // once, on the left only
    EXPECT_EQ(other, 0u);
}
