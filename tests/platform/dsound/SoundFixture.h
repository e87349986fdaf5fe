// Helpers of the sound device tests: a device on a chosen SDL audio driver
// and PCM buffers built from sample lists.
#pragma once

#include "platform/dsound/DirectSound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace soundtest {

// Block align is bytes per frame, and the average rate follows from it: 16-bit stereo at 44100
// gives 4 bytes a frame and 176400 bytes a second.
inline platform::WAVEFORMATEX pcmFormat(uint16_t channels, uint16_t bits, uint32_t rate)
{
    platform::WAVEFORMATEX format = {};
    format.wFormatTag = platform::WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    format.wBitsPerSample = bits;
    return format;
}

// The description keeps a pointer to format, so format must outlive every use of the description.
// The flags are passed through as given.
inline platform::DSBUFFERDESC secondaryDescription(platform::WAVEFORMATEX& format, uint32_t bytes,
                                                   uint32_t flags = 0x180C8)
{
    platform::DSBUFFERDESC description = {};
    description.dwSize = sizeof(description);
    description.dwFlags = flags;
    description.dwBufferBytes = bytes;
    description.lpwfxFormat = &format;
    return description;
}

// A device opened on the SDL audio driver of that name, at priority level.
class SoundDeviceTest : public ::testing::Test {
protected:
    // The driver variable is set before the device is created so that SDL's audio start-up sees
    // it, replacing any earlier value. A failed ASSERT returns from this method early.
    void openOn(const char* driver)
    {
        setenv("SDL_AUDIODRIVER", driver, 1);
        ASSERT_EQ(platform::DirectSoundCreate8(nullptr, &device, nullptr), platform::DS_OK);
        ASSERT_EQ(device->SetCooperativeLevel(nullptr, platform::DSSCL_PRIORITY), platform::DS_OK);
    }

    // Buffers are released before the device. The device's Release must then return 0, so neither
    // the test nor its buffers may leave a reference behind.
    void TearDown() override
    {
        for (platform::IDirectSoundBuffer* buffer : buffers)
            buffer->Release();
        if (device) {
            EXPECT_EQ(device->Release(), 0u);
        }
    }

    // A secondary buffer holding the bytes, kept until the test ends.
    platform::IDirectSoundBuffer* bufferOf(const std::vector<uint8_t>& bytes, uint16_t channels, uint16_t bits,
                                           uint32_t rate = 44100)
    {
        // The buffer is sized to the data exactly. It is locked whole in one piece, filled and
        // unlocked. A failed create records the failure and returns null.
        platform::WAVEFORMATEX format = pcmFormat(channels, bits, rate);
        platform::DSBUFFERDESC description = secondaryDescription(format, static_cast<uint32_t>(bytes.size()));
        platform::IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), platform::DS_OK);
        if (!buffer)
            return nullptr;
        void* first = nullptr;
        platform::DWORD firstBytes = 0;
        EXPECT_EQ(buffer->Lock(0, 0, &first, &firstBytes, nullptr, nullptr, platform::DSBLOCK_ENTIREBUFFER),
                  platform::DS_OK);
        // Locking the entire buffer ignores the offset and size arguments and must hand back
        // exactly the data's length.
        EXPECT_EQ(firstBytes, bytes.size());
        std::memcpy(first, bytes.data(), firstBytes);
        EXPECT_EQ(buffer->Unlock(first, firstBytes, nullptr, 0), platform::DS_OK);
        // Kept so that TearDown releases it.
        buffers.push_back(buffer);
        return buffer;
    }

    static platform::DWORD statusOf(platform::IDirectSoundBuffer* buffer)
    {
        // Starts nonzero so that a GetStatus that writes nothing is not read as a zero status.
        platform::DWORD status = 0xFFFF;
        EXPECT_EQ(buffer->GetStatus(&status), platform::DS_OK);
        return status;
    }

    // Waits until the buffer has stopped playing by itself; false on timeout.
    static bool waitForEnd(platform::IDirectSoundBuffer* buffer, int milliseconds)
    {
        // Polls once a millisecond, so the loop count is roughly the timeout in milliseconds; the
        // time each GetStatus takes makes the wait longer.
        for (int i = 0; i < milliseconds; ++i) {
            if (!(statusOf(buffer) & platform::DSBSTATUS_PLAYING))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Null until openOn succeeds; TearDown releases it only in that case.
    platform::IDirectSound8* device = nullptr;
    std::vector<platform::IDirectSoundBuffer*> buffers;
};

inline std::vector<uint8_t> pcm16(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
        bytes.push_back(static_cast<uint8_t>(s & 0xFF));
        bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return bytes;
}

} // namespace soundtest
