// End to end through SDL's "disk" audio driver, which writes the mixed
// stream to a file: the samples that reach the output are the buffers'.
#include "SoundFixture.h"

#include <cstdio>
#include <string>
#include <unistd.h>

using namespace platform;
using soundtest::pcm16;

namespace {

// Each test creates its own temporary file and points SDL's disk driver at it through
// SDL_DISKAUDIOFILE before the device is opened.
class DiskOutputTest : public soundtest::SoundDeviceTest {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/velmara-dsound-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        // Only the name is needed, because the driver opens the file by its path.
        close(fd);
        path = name;
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        openOn("disk");
    }

    void TearDown() override
    {
        soundtest::SoundDeviceTest::TearDown();
        // The file is removed after the base teardown has closed the device.
        std::remove(path.c_str());
    }

    // Closes the device, so that the driver has written everything, and
    // reads the stream back as left, right pairs.
    std::vector<int16_t> closeAndRead()
    {
        soundtest::SoundDeviceTest::TearDown();
        // The fixture's list and device are emptied because gtest still runs TearDown when the
        // test ends.
        buffers.clear();
        device = nullptr;
        std::vector<int16_t> samples;
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            return samples;
        int16_t pair[2];
        // The file is read as 4-byte left, right frames, and a trailing partial frame is dropped.
        while (std::fread(pair, sizeof(pair), 1, file) == 1) {
            samples.push_back(pair[0]);
            samples.push_back(pair[1]);
        }
        std::fclose(file);
        return samples;
    }

    std::string path;
};

} // namespace

TEST_F(DiskOutputTest, OneShotThenAQuietLeftLoopReachTheOutputAndStopCleanly)
{
    constexpr int kOnceFrames = 2205;
    std::vector<int16_t> once;
    // Left counts up from 1 and right counts down from -1, so each frame is distinct and any
    // dropped, repeated or reordered frame shows up.
    for (int i = 0; i < kOnceFrames; ++i) {
        once.push_back(static_cast<int16_t>(1 + i));
        once.push_back(static_cast<int16_t>(-1 - i));
    }
    constexpr int kLoopFrames = 50;
    std::vector<int16_t> loop;
    for (int i = 0; i < kLoopFrames; ++i) {
        loop.push_back(static_cast<int16_t>(5000 + 10 * i));
        loop.push_back(7000);
    }
    // Each buffer is built from these samples as 2 channels of 16 bits.
    IDirectSoundBuffer* onceBuffer = bufferOf(pcm16(once), 2, 16);
    IDirectSoundBuffer* loopBuffer = bufferOf(pcm16(loop), 2, 16);
    ASSERT_NE(onceBuffer, nullptr);
    ASSERT_NE(loopBuffer, nullptr);
    ASSERT_EQ(loopBuffer->SetVolume(-2000), DS_OK); // a tenth
    ASSERT_EQ(loopBuffer->SetPan(DSBPAN_LEFT), DS_OK);

    ASSERT_EQ(onceBuffer->Play(0, 0, 0), DS_OK);
    ASSERT_TRUE(waitForEnd(onceBuffer, 3000));
    ASSERT_EQ(loopBuffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    ASSERT_EQ(loopBuffer->Stop(), DS_OK);
    EXPECT_EQ(statusOf(loopBuffer) & DSBSTATUS_PLAYING, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    const std::vector<int16_t> out = closeAndRead();
    const size_t frames = out.size() / 2;
    size_t at = 0;
    // Silence before the one-shot starts is skipped, since the output begins with zeros.
    while (at < frames && out[2 * at] == 0 && out[2 * at + 1] == 0)
        ++at;
    ASSERT_LE(at + kOnceFrames, frames);
    for (int i = 0; i < kOnceFrames; ++i, ++at) {
        // The one-shot comes through untouched at full volume and centre pan.
        ASSERT_EQ(out[2 * at], 1 + i) << "frame " << i;
        ASSERT_EQ(out[2 * at + 1], -1 - i) << "frame " << i;
    }
    // A gap of silence may come between the one-shot's end and the loop's start.
    while (at < frames && out[2 * at] == 0 && out[2 * at + 1] == 0)
        ++at;
    size_t looped = 0;
    for (; at < frames && out[2 * at] != 0; ++at, ++looped) {
        // The loop is heard at a tenth: left 5000 + 10i gives 500 + i, so loop frame 53 gives 503,
        // and right is 0 because the pan is full left. Left is never 0 while the loop plays, which
        // is why a 0 ends this scan.
        ASSERT_EQ(out[2 * at], static_cast<int16_t>(500 + looped % kLoopFrames)) << "loop frame " << looped;
        ASSERT_EQ(out[2 * at + 1], 0) << "loop frame " << looped;
    }
    // At least three passes of the 50-frame loop must appear in the 80 ms it played.
    EXPECT_GE(looped, 3u * kLoopFrames);
    // After the stop only silence follows.
    for (; at < frames; ++at)
        ASSERT_TRUE(out[2 * at] == 0 && out[2 * at + 1] == 0) << "frame " << at;
}
