// The DirectSound driver over the sound device layer on SDL's dummy audio
// driver: its conversions, its failures and the life of its instances.
#include "SoundTestSupport.h"

#include "engine/app/Libraries.h"
#include "engine/sound/DriverDSound8Win32.h"
#include "engine/sound/GroupVolumes.h"
#include "engine/sound/Instance.h"
#include "platform/system/Library.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace velmara::sound;
using Driver = DriverDSound8Win32;

namespace {

class DriverDSound8Test : public ::testing::Test {
protected:
    // SDL's dummy driver lets audio run with no device.
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        velmara::app::readOsVersion();
    }

    void TearDown() override
    {
        // The driver goes first, then hidden entry points are restored and libraries freed, so
        // nothing hidden or loaded here carries into the next test.
        driver.reset();
        platform::restoreHiddenLibraries();
        velmara::app::freeLibraries();
    }

    void start()
    {
        driver = std::make_unique<Driver>();
        ASSERT_EQ(driver->getErrorText(), nullptr);
        ASSERT_TRUE(driver->initialize(DriverConfig{}));
    }

    // Waits up to a few seconds for the condition, checking each millisecond.
    template <typename Condition>
    static bool eventually(Condition condition)
    {
        // 3000 one-millisecond sleeps, so at least about 3 s.
        for (int i = 0; i < 3000; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    std::unique_ptr<Driver> driver;
    soundtest::CountingReader reader;
    soundtest::MemoryFile file;
};

} // namespace

TEST(DriverDSound8Conversions, VolumeAndPanInHundredthsOfADecibel)
{
    // Volume maps to 2500 × log10 of the linear value, truncated toward zero: 0.5 gives -752.6, so
    // -752, and 0.01 gives -5000. Results stay within -10000..0, and zero, negative and NaN input
    // give the floor.
    EXPECT_EQ(Driver::volumeToBuffer(0.5f), -752);
    EXPECT_EQ(Driver::volumeToBuffer(0.01f), -5000);
    EXPECT_EQ(Driver::volumeToBuffer(0.0f), -10000);
    EXPECT_EQ(Driver::volumeToBuffer(1.1920929e-7f), -10000);
    EXPECT_EQ(Driver::volumeToBuffer(1e-6f), -10000); // clamped
    EXPECT_EQ(Driver::volumeToBuffer(1.0f), 0);
    EXPECT_EQ(Driver::volumeToBuffer(4.0f), 0);
    EXPECT_EQ(Driver::volumeToBuffer(-1.0f), -10000);
    EXPECT_EQ(Driver::volumeToBuffer(std::nanf("")), -10000);

    // A pan of 0.5 gets the same magnitude as a volume of 0.5, with the pan's sign. Full pan
    // reaches 10000, and anything beyond is held there.
    EXPECT_EQ(Driver::panToBuffer(0.5f), 752);
    EXPECT_EQ(Driver::panToBuffer(-0.5f), -752);
    EXPECT_EQ(Driver::panToBuffer(1.0f), 10000);
    EXPECT_EQ(Driver::panToBuffer(-1.0f), -10000);
    EXPECT_EQ(Driver::panToBuffer(0.0f), 0);
    EXPECT_EQ(Driver::panToBuffer(3.0f), 10000);
}

TEST(DriverDSound8Conversions, StartPositionInWholeFrames)
{
    platform::WAVEFORMATEX format{};
    format.nSamplesPerSec = 44100;
    format.nBlockAlign = 4;
    // 1.5 s × 44100 = 66150 frames, × 4-byte blocks = 264600 bytes.
    EXPECT_EQ(Driver::startPosition(format, 1.5f), 264600u);
    EXPECT_EQ(Driver::startPosition(format, 0.0f), 0u);
    EXPECT_EQ(Driver::startPosition(format, 1.0f / 44100.0f * 0.5f), 0u); // truncated to a frame
    // Negative and NaN times start at 0, and a time beyond the 32-bit range saturates.
    EXPECT_EQ(Driver::startPosition(format, -2.0f), 0u);
    EXPECT_EQ(Driver::startPosition(format, 1e30f), 0xFFFFFFFFu);
    EXPECT_EQ(Driver::startPosition(format, std::nanf("")), 0u);
}

TEST_F(DriverDSound8Test, MissingLibraryOrDeviceLeavesAnErrorText)
{
    ASSERT_TRUE(platform::registerDirectSoundLibrary());
    // With the creation entry point hidden, the constructor records an error and the driver never
    // becomes ready.
    ASSERT_TRUE(platform::hideEntryPoint("dsound.dll", "DirectSoundCreate8"));
    driver = std::make_unique<Driver>();
    EXPECT_STREQ(driver->getErrorText(), "Invalid dsound.dll.");
    EXPECT_FALSE(driver->initialize(DriverConfig{}));
    EXPECT_FALSE(driver->isReady());
    SoundFormat format = reader.format(10);
    // A refused instance still closes the reader's state once.
    EXPECT_EQ(driver->createInstance(&file, format, 1), nullptr);
    EXPECT_EQ(reader.closes, 1);
    driver.reset();

    platform::restoreHiddenLibraries();
    // With the library back but no usable audio driver, creating the device object fails instead,
    // with its own text.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    driver = std::make_unique<Driver>();
    EXPECT_STREQ(driver->getErrorText(), "Sorry, Can't create DirectSound8.");
    EXPECT_FALSE(driver->initialize(DriverConfig{}));
}

TEST_F(DriverDSound8Test, AnOutputFormatTheDeviceRefusesFailsInitialize)
{
    driver = std::make_unique<Driver>();
    ASSERT_EQ(driver->getErrorText(), nullptr);
    DriverConfig config;
    // The dummy device refuses six channels; the error appears only at initialize.
    config.channels = 6;
    EXPECT_FALSE(driver->initialize(config));
    EXPECT_STREQ(driver->getErrorText(), "Can't set buffer format.");
}

TEST_F(DriverDSound8Test, SoundIsDecodedWholeWhenItsInstanceIsMade)
{
    start();
    EXPECT_TRUE(driver->isReady());
    SoundFormat format = reader.format(441);
    Instance* instance = driver->createInstance(&file, format, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->count(), 2); // the caller's and the driver's
    // All 441 frames are read in one call from frame 0, and the file is opened and closed once,
    // all before createInstance returns.
    EXPECT_EQ(reader.reads, 1);
    EXPECT_EQ(reader.lastFirst, 0u);
    EXPECT_EQ(reader.lastCount, 441u);
    EXPECT_EQ(file.opens, 1);
    EXPECT_EQ(file.closes, 1);
    // Released before any play request, it is freed at the next pass.
    instance->release();
    // Freeing happens on the driver's thread, so the count is polled.
    EXPECT_TRUE(eventually([&] { return driver->recordCount() == 0; }));
    EXPECT_EQ(reader.closes, 1);
}

TEST_F(DriverDSound8Test, OneShotReleasedAfterPlayIsPlayedToItsEndThenFreed)
{
    start();
    SoundFormat format = reader.format(2205); // 50 ms
    Instance* kept = driver->createInstance(&file, format, 1);
    SoundFormat second = reader.format(2205);
    Instance* dropped = driver->createInstance(&file, second, 0);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    const auto begun = std::chrono::steady_clock::now();
    ASSERT_TRUE(kept->play(false, 0.0f));
    ASSERT_TRUE(dropped->play(false, 0.0f));
    dropped->release();
    // The dropped instance plays out and is then freed, leaving only the kept one; at least 40 ms
    // of the 50 ms sound must pass.
    EXPECT_TRUE(eventually([&] { return kept->playing == 0; }));
    EXPECT_TRUE(eventually([&] { return driver->recordCount() == 1; }));
    EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(40));
    EXPECT_EQ(reader.closes, 1);
    // The owner's instance stays until it is dropped, and may play again.
    ASSERT_TRUE(kept->play(false, 0.02f));
    EXPECT_TRUE(eventually([&] { return kept->playing == 0; }));
    kept->release();
    // Dropping the last reference lets the thread free it, which makes the second close.
    EXPECT_TRUE(eventually([&] { return driver->recordCount() == 0; }));
    EXPECT_EQ(reader.closes, 2);
}

TEST_F(DriverDSound8Test, LoopsPlayUntilStoppedAndStopAllStopsThemToo)
{
    start();
    SoundFormat format = reader.format(100);
    Instance* looping = driver->createInstance(&file, format, 2);
    ASSERT_NE(looping, nullptr);
    // 100 frames last about 2 ms, so still playing after 60 ms shows it looped.
    ASSERT_TRUE(looping->play(true, 0.0f));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(looping->playing, 1);
    // A pause holds it without ending it.
    looping->paused = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(looping->playing, 1);
    looping->paused = 0;
    driver->stopAll();
    // stopAll has cleared playing by the time it returns.
    EXPECT_EQ(looping->playing, 0);
    looping->release();
    EXPECT_TRUE(eventually([&] { return driver->recordCount() == 0; }));
}

TEST_F(DriverDSound8Test, TheTwoHundredFiftySeventhInstanceIsRefused)
{
    start();
    std::vector<Instance*> instances;
    // Fills every record slot.
    for (uint32_t i = 0; i < Driver::kMaxRecords; ++i) {
        SoundFormat format = reader.format(4);
        Instance* instance = driver->createInstance(&file, format, 1);
        ASSERT_NE(instance, nullptr) << i;
        instances.push_back(instance);
    }
    SoundFormat refused = reader.format(4);
    EXPECT_EQ(driver->createInstance(&file, refused, 1), nullptr);
    EXPECT_EQ(reader.closes, 1); // the refused sound's state is not lost
    // The refused format's state pointer is cleared after its close.
    EXPECT_EQ(refused.state, nullptr);
    instances.back()->release();
    instances.pop_back();
    // The count drops only once the thread frees the released record; after that a new instance
    // fits.
    EXPECT_TRUE(eventually([&] { return driver->recordCount() == Driver::kMaxRecords - 1; }));
    SoundFormat again = reader.format(4);
    Instance* instance = driver->createInstance(&file, again, 1);
    ASSERT_NE(instance, nullptr);
    instances.push_back(instance);
    for (Instance* each : instances)
        each->release();
    // Destruction frees what the thread has not freed yet.
    driver.reset();
    // kMaxRecords + 1 instances were made in all, plus the refused one, and each is closed once.
    EXPECT_EQ(reader.closes, static_cast<int>(Driver::kMaxRecords) + 2);
}

TEST_F(DriverDSound8Test, SoundWithoutABufferEndsAtOnceAndIsFreed)
{
    start();
    SoundFormat empty = reader.format(0); // no buffer can hold nothing
    Instance* instance = driver->createInstance(&file, empty, 1);
    ASSERT_NE(instance, nullptr);
    // Neither sound is read; nothing is decoded when no buffer can hold it.
    EXPECT_EQ(reader.reads, 0);
    SoundFormat huge = reader.format(0x7FFFFFFF); // beyond any buffer
    Instance* big = driver->createInstance(&file, huge, 1);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(reader.reads, 0);
    // Play succeeds for both, but each ends at once, the loop included.
    ASSERT_TRUE(instance->play(false, 0.0f));
    ASSERT_TRUE(big->play(true, 0.0f));
    instance->volume = 0.3f;
    EXPECT_TRUE(eventually([&] { return instance->playing == 0 && big->playing == 0; }));
    instance->release();
    big->release();
    EXPECT_TRUE(eventually([&] { return driver->recordCount() == 0; }));
}

TEST_F(DriverDSound8Test, SettingsAndGroupVolumesChangeWhilePlaying)
{
    start();
    // A 44100-frame loop starting at 0.25 s, with settings changed every millisecond: volume
    // 0..0.9, pan -1..1, mute on every seventh step, and the four group volumes 0..1.
    SoundFormat format = reader.format(44100);
    Instance2D* instance = static_cast<Instance2D*>(driver->createInstance(&file, format, 0));
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->play(true, 0.25f));
    for (int i = 0; i < 50; ++i) {
        instance->volume = static_cast<float>(i % 10) / 10.0f;
        instance->pan = static_cast<float>(i % 21 - 10) / 10.0f;
        instance->muted = static_cast<uint8_t>(i % 7 == 0);
        g_groupVolumes[i % 4] = static_cast<float>(i % 5) / 4.0f;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // g_groupVolumes is global, so it is put back to 1 for the tests that follow.
    for (auto& volume : g_groupVolumes)
        volume = 1.0f;
    EXPECT_EQ(instance->playing, 1);
    // Clearing playing directly ends the loop, so release can lead to the record being freed.
    instance->playing = 0;
    instance->release();
    EXPECT_TRUE(eventually([&] { return driver->recordCount() == 0; }));
}
