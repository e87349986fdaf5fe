// The driver end to end through SDL's "disk" audio driver: an instance's
// volume reaches the written samples at 2500 hundredths of a decibel per
// decade of the linear value.
#include "SoundTestSupport.h"

#include "engine/app/Libraries.h"
#include "engine/sound/DriverDSound8Win32.h"
#include "engine/sound/Instance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace velmara::sound;

TEST(DriverDSound8Output, HalfVolumeOneShotIsWrittenAtMinus752Hundredths)
{
    // mkstemp makes a unique file for SDL's disk driver to write into; only its name is kept.
    char name[] = "/tmp/velmara-sound-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string path = name;
    // Both variables are set before the driver is made, since the driver starts SDL audio.
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    velmara::app::readOsVersion();

    soundtest::CountingReader reader; // fills every byte with 0x20
    soundtest::MemoryFile file;
    {
        DriverDSound8Win32 driver;
        ASSERT_EQ(driver.getErrorText(), nullptr);
        ASSERT_TRUE(driver.initialize(DriverConfig{}));
        SoundFormat format = reader.format(2205);
        Instance2D* instance = static_cast<Instance2D*>(driver.createInstance(&file, format, 1));
        ASSERT_NE(instance, nullptr);
        instance->volume = 0.5f;
        instance->pan = 0.0f;
        ASSERT_TRUE(instance->play(false, 0.0f));
        // Waits up to about 3 s for the sound to end.
        for (int i = 0; i < 3000 && instance->playing; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(instance->playing, 0);
        instance->release();
    }
    velmara::app::freeLibraries();

    std::vector<int16_t> samples;
    FILE* out = std::fopen(path.c_str(), "rb");
    ASSERT_NE(out, nullptr);
    int16_t sample = 0;
    while (std::fread(&sample, sizeof(sample), 1, out) == 1)
        samples.push_back(sample);
    std::fclose(out);
    std::remove(path.c_str());

    // 0x2020 at a gain of 10^(-752/2000).
    const int16_t expected = 3460;
    // 8224 × 0.4207 ≈ 3460. Zero samples are silence around the sound. Every other sample must
    // equal that value, with two for each of the 2205 frames.
    size_t heard = 0;
    for (int16_t value : samples) {
        if (value == 0)
            continue;
        ASSERT_EQ(value, expected);
        ++heard;
    }
    EXPECT_EQ(heard, 2u * 2205u);
}
