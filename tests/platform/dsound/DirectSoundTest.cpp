// The device and its buffers on SDL's dummy audio driver: creation and its
// failures, the library table entry, formats, locks, cursors and controls.
#include "SoundFixture.h"

#include "platform/system/Library.h"

#include <atomic>

using namespace platform;
using soundtest::pcm16;
using soundtest::pcmFormat;
using soundtest::secondaryDescription;

namespace {

// Each test gets a device opened on SDL's dummy audio driver; buffers made through primary() or
// create() are added to the fixture's buffers list, and only when creation succeeds.
class DirectSoundTest : public soundtest::SoundDeviceTest {
protected:
    void SetUp() override { openOn("dummy"); }

    // Uses EXPECT rather than ASSERT so that a failed creation returns null, which the caller's
    // ASSERT_NE then turns into a stop.
    IDirectSoundBuffer* primary()
    {
        DSBUFFERDESC description = {};
        description.dwSize = DSBUFFERDESC_SIZE_32;
        description.dwFlags = DSBCAPS_PRIMARYBUFFER;
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
        if (buffer)
            buffers.push_back(buffer);
        return buffer;
    }

    // Returns the raw result, so tests can compare it with a particular error code.
    HRESULT create(WAVEFORMATEX format, DWORD bytes, DWORD flags = 0x180C8)
    {
        DSBUFFERDESC description = secondaryDescription(format, bytes, flags);
        // The out pointer starts non-null so that a refused creation can be seen to write null
        // into it.
        IDirectSoundBuffer* buffer = reinterpret_cast<IDirectSoundBuffer*>(1);
        const HRESULT result = device->CreateSoundBuffer(&description, &buffer, nullptr);
        if (buffer && result == DS_OK)
            buffers.push_back(buffer);
        else
            EXPECT_EQ(buffer, nullptr);
        return result;
    }
};

} // namespace

TEST(DirectSoundLibrary, TheLibraryTableHandsOutTheCreatorAndCanHideIt)
{
    ASSERT_TRUE(registerDirectSoundLibrary());
    ASSERT_TRUE(registerDirectSoundLibrary()); // a second call adds nothing
    // The upper-case name here and the lower-case names below find the same entry.
    HMODULE module = LoadLibraryA("DSOUND.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(reinterpret_cast<DirectSoundCreate8Function>(GetProcAddress(module, "DirectSoundCreate8")),
              &DirectSoundCreate8);
    // Only the Create8 entry point is handed out; asking for the older name yields null.
    EXPECT_EQ(GetProcAddress(module, "DirectSoundCreate"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));

    // Hiding one entry point leaves the library loadable, while hiding the library makes
    // LoadLibraryA itself fail until restoreHiddenLibraries brings it back.
    ASSERT_TRUE(hideEntryPoint("dsound.dll", "DirectSoundCreate8"));
    module = LoadLibraryA("dsound.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetProcAddress(module, "DirectSoundCreate8"), nullptr);
    FreeLibrary(module);
    ASSERT_TRUE(hideLibrary("dsound.dll"));
    EXPECT_EQ(LoadLibraryA("dsound.dll"), nullptr);
    restoreHiddenLibraries();
    module = LoadLibraryA("dsound.dll");
    EXPECT_NE(module, nullptr);
    FreeLibrary(module);
}

TEST(DirectSoundCreate, FailsWithoutAnAudioDriverOrForAnotherDevice)
{
    // Starts non-null so that the failing call can be seen to clear it.
    IDirectSound8* device = reinterpret_cast<IDirectSound8*>(1);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // A device GUID that is not one the call accepts is refused as having no driver, even though
    // the dummy driver is present.
    EXPECT_EQ(DirectSoundCreate8(&other, &device, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(DirectSoundCreate8(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);
    int outer = 0;
    // Any non-null outer pointer is refused, since aggregation is not supported.
    EXPECT_EQ(DirectSoundCreate8(nullptr, &device, &outer), DSERR_NOAGGREGATION);

    const GUID none = {};
    ASSERT_EQ(DirectSoundCreate8(&none, &device, nullptr), DS_OK);
    // A new device starts with one reference, so AddRef returns 2 and two Releases bring it to 0.
    EXPECT_EQ(device->AddRef(), 2u);
    EXPECT_EQ(device->Release(), 1u);
    EXPECT_EQ(device->Release(), 0u);
}

TEST(DirectSoundCreate, BuffersWaitForACooperativeLevelAndTheFormatForPriority)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    IDirectSound8* device = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
    DSBUFFERDESC description = {};
    description.dwSize = sizeof(description);
    description.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* buffer = nullptr;
    // Before any cooperative level is set, even the primary buffer is refused.
    EXPECT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_PRIORITYLEVELNEEDED);
    // Both 0 and 5 are refused as levels.
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, 5), DSERR_INVALIDPARAM);
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
    ASSERT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
    WAVEFORMATEX format = pcmFormat(2, 16, 44100);
    // The normal level is enough to create the primary buffer but not to change its format; that
    // waits for the priority level.
    EXPECT_EQ(buffer->SetFormat(&format), DSERR_PRIORITYLEVELNEEDED);
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    EXPECT_EQ(buffer->SetFormat(&format), DS_OK);
    // The buffer keeps the device alive after the caller's release.
    EXPECT_EQ(device->Release(), 1u);
    // The buffer held the last reference, so releasing it also frees the device.
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(DirectSoundTest, PrimaryBufferTakesOnlyValidPcmFormats)
{
    IDirectSoundBuffer* buffer = primary();
    ASSERT_NE(buffer, nullptr);
    WAVEFORMATEX format = {};
    DWORD written = 0;
    ASSERT_EQ(buffer->GetFormat(&format, sizeof(format), &written), DS_OK);
    // The full WAVEFORMATEX is written, and the count comes back through the third argument when
    // it is non-null.
    EXPECT_EQ(written, sizeof(WAVEFORMATEX));

    WAVEFORMATEX wanted = pcmFormat(2, 16, 44100);
    ASSERT_EQ(buffer->SetFormat(&wanted), DS_OK);
    ASSERT_EQ(buffer->GetFormat(&format, sizeof(format), nullptr), DS_OK);
    EXPECT_EQ(format.nSamplesPerSec, 44100u);
    // The values are derived from the format: 2 channels × 16 bits / 8 gives a block of 4 bytes,
    // and 4 × 44100 gives 176400 bytes per second.
    EXPECT_EQ(format.nBlockAlign, 4u);
    EXPECT_EQ(format.nAvgBytesPerSec, 176400u);
    // A destination one byte smaller than WAVEFORMATEX is refused.
    EXPECT_EQ(buffer->GetFormat(&format, sizeof(format) - 1, nullptr), DSERR_INVALIDPARAM);

    WAVEFORMATEX bad = wanted;
    // A block of 2 bytes does not match 2 channels of 16 bits, so the format is refused; the check
    // at 500 shows that a refused format leaves the old one in place.
    bad.nBlockAlign = 2;
    EXPECT_EQ(buffer->SetFormat(&bad), DSERR_BADFORMAT);
    EXPECT_EQ(buffer->SetFormat(nullptr), DSERR_INVALIDPARAM);
    ASSERT_EQ(buffer->GetFormat(&format, sizeof(format), nullptr), DS_OK);
    EXPECT_EQ(format.nSamplesPerSec, 44100u);

    // The primary buffer plays always and holds no samples of its own.
    EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD status = 0;
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    void* first = nullptr;
    DWORD firstBytes = 0;
    // The primary buffer cannot be locked, and it has no volume control.
    EXPECT_EQ(buffer->Lock(0, 4, &first, &firstBytes, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    EXPECT_EQ(buffer->SetVolume(0), DSERR_CONTROLUNAVAIL);
}

TEST_F(DirectSoundTest, DescriptionsAreChecked)
{
    DSBUFFERDESC description = {};
    // A size of 20 is not one the call accepts, so the description is refused before its flags are
    // looked at.
    description.dwSize = 20;
    description.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_INVALIDPARAM);
    description.dwSize = sizeof(description);
    description.dwBufferBytes = 64;
    // A primary buffer may not be given a length of its own.
    EXPECT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(device->CreateSoundBuffer(nullptr, &buffer, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(device->CreateSoundBuffer(&description, nullptr, nullptr), DSERR_INVALIDPARAM);

    const WAVEFORMATEX good = pcmFormat(2, 16, 22050);
    // A length of 3 bytes, a length of 0 and a length one past DSBSIZE_MAX are each refused.
    EXPECT_EQ(create(good, 3), DSERR_INVALIDPARAM);
    EXPECT_EQ(create(good, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(create(good, DSBSIZE_MAX + 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(create(pcmFormat(1, 12, 22050), 64), DSERR_BADFORMAT);
    // 12-bit samples and a rate of 200001 Hz are refused as bad formats rather than as bad
    // parameters.
    EXPECT_EQ(create(pcmFormat(2, 16, 200001), 64), DSERR_BADFORMAT);
    // Flags 532 to 534 cover three refusals: a 3D control, the primary flag in a secondary
    // description, and LOCHARDWARE alone.
    EXPECT_EQ(create(good, 64, 0x180C8 | DSBCAPS_CTRL3D), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(create(good, 64, 0x180C8 | DSBCAPS_PRIMARYBUFFER), DSERR_INVALIDPARAM);
    EXPECT_EQ(create(good, 64, DSBCAPS_LOCHARDWARE), DSERR_INVALIDPARAM);
    // None of the refused creations left a buffer behind.
    EXPECT_TRUE(buffers.empty());

    // The smallest length with 8-bit mono at 100 Hz is accepted.
    EXPECT_EQ(create(pcmFormat(1, 8, 100), DSBSIZE_MIN), DS_OK);
    EXPECT_EQ(create(good, 64), DS_OK);
    WAVEFORMATEX format = {};
    ASSERT_EQ(buffers.back()->GetFormat(&format, sizeof(format), nullptr), DS_OK);
    EXPECT_EQ(format.nSamplesPerSec, 22050u);
    // The format of a secondary buffer is fixed at creation, so SetFormat is an invalid call even
    // with its own format.
    EXPECT_EQ(buffers.back()->SetFormat(&format), DSERR_INVALIDCALL);
}

TEST_F(DirectSoundTest, LockWrapsAroundTheEndInTwoRegions)
{
    // 100 bytes of 8-bit mono, so every byte offset is a whole frame.
    IDirectSoundBuffer* buffer = bufferOf(std::vector<uint8_t>(100, 128), 1, 8);
    ASSERT_NE(buffer, nullptr);
    uint8_t* start = nullptr;
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0, secondBytes = 0;
    // A one-byte lock at offset 0 reveals where the buffer's memory starts, which the wrapped lock
    // below is compared against.
    ASSERT_EQ(buffer->Lock(0, 1, &first, &firstBytes, nullptr, nullptr, 0), DS_OK);
    start = static_cast<uint8_t*>(first);
    ASSERT_EQ(buffer->Unlock(first, firstBytes, nullptr, 0), DS_OK);

    // Worked through: 40 bytes from offset 80 of a 100-byte buffer give 20 bytes at start + 80 up
    // to the end, then 20 bytes from the start.
    ASSERT_EQ(buffer->Lock(80, 40, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
    EXPECT_EQ(first, start + 80);
    EXPECT_EQ(firstBytes, 20u);
    EXPECT_EQ(second, start);
    EXPECT_EQ(secondBytes, 20u);
    // One lock at a time; the unlock must name the regions it was given.
    void* again = nullptr;
    DWORD againBytes = 0;
    EXPECT_EQ(buffer->Lock(0, 4, &again, &againBytes, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    // The first call names the wrong first pointer and the second the wrong first length; both are
    // refused, and the lock stays held until the exact regions are given.
    EXPECT_EQ(buffer->Unlock(start, 20, second, secondBytes), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(first, 21, second, secondBytes), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);
    // Once unlocked, a second unlock is an invalid call.
    EXPECT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DSERR_INVALIDCALL);

    // Without room for a second region only the first is locked.
    ASSERT_EQ(buffer->Lock(80, 40, &first, &firstBytes, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(firstBytes, 20u);
    ASSERT_EQ(buffer->Unlock(first, firstBytes, nullptr, 0), DS_OK);

    // ENTIREBUFFER ignores the length of 0 and covers all 100 bytes from the offset: 63 bytes to
    // the end and 37 from the start.
    ASSERT_EQ(buffer->Lock(37, 0, &first, &firstBytes, &second, &secondBytes, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(firstBytes, 63u);
    EXPECT_EQ(secondBytes, 37u);
    ASSERT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);

    // An offset equal to the size, a length beyond the size, a zero length without ENTIREBUFFER,
    // and a null first pointer are each refused.
    EXPECT_EQ(buffer->Lock(100, 1, &first, &firstBytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 101, &first, &firstBytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 0, &first, &firstBytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 1, nullptr, &firstBytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, CursorIsSetOnWholeFramesWithinTheBuffer)
{
    // Stereo 16-bit, so frames are 4 bytes and the buffer holds 100 of them.
    IDirectSoundBuffer* buffer = bufferOf(std::vector<uint8_t>(400, 0), 2, 16);
    ASSERT_NE(buffer, nullptr);
    DWORD play = 1, write = 1;
    ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);
    // 203 is rounded down to the frame boundary at 200, and the write cursor is moved to match.
    EXPECT_EQ(buffer->SetCurrentPosition(203), DS_OK);
    ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(play, 200u);
    EXPECT_EQ(write, 200u);
    // Position 400 equals the size and is refused, leaving the cursor at 200; the write cursor may
    // be left out by passing null.
    EXPECT_EQ(buffer->SetCurrentPosition(400), DSERR_INVALIDPARAM);
    ASSERT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, 200u);
}

TEST_F(DirectSoundTest, VolumeAndPanNeedTheirControlsAndStayInRange)
{
    IDirectSoundBuffer* buffer = bufferOf(std::vector<uint8_t>(8, 0), 1, 16);
    ASSERT_NE(buffer, nullptr);
    LONG value = 1;
    // A new buffer from bufferOf starts at full volume, 0.
    ASSERT_EQ(buffer->GetVolume(&value), DS_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(buffer->SetVolume(-752), DS_OK);
    // Volumes above 0 or below DSBVOLUME_MIN are refused, and a refused value leaves -752 in
    // place.
    EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetVolume(DSBVOLUME_MIN - 1), DSERR_INVALIDPARAM);
    ASSERT_EQ(buffer->GetVolume(&value), DS_OK);
    EXPECT_EQ(value, -752);
    EXPECT_EQ(buffer->SetVolume(DSBVOLUME_MIN), DS_OK);

    EXPECT_EQ(buffer->SetPan(DSBPAN_RIGHT), DS_OK);
    // Pans just outside either end are refused.
    EXPECT_EQ(buffer->SetPan(DSBPAN_RIGHT + 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetPan(DSBPAN_LEFT - 1), DSERR_INVALIDPARAM);
    ASSERT_EQ(buffer->GetPan(&value), DS_OK);
    EXPECT_EQ(value, DSBPAN_RIGHT);
    EXPECT_EQ(buffer->GetPan(nullptr), DSERR_INVALIDPARAM);

    WAVEFORMATEX format = pcmFormat(1, 16, 44100);
    // This buffer is created with GLOBALFOCUS alone and no control flags, so both getting and
    // setting volume or pan report the control as unavailable.
    DSBUFFERDESC description = secondaryDescription(format, 8, DSBCAPS_GLOBALFOCUS);
    IDirectSoundBuffer* plain = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&description, &plain, nullptr), DS_OK);
    // Goes into the fixture's list like the buffers made through its helpers.
    buffers.push_back(plain);
    EXPECT_EQ(plain->SetVolume(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->GetPan(&value), DSERR_CONTROLUNAVAIL);
}

TEST_F(DirectSoundTest, OneShotPlaysToItsEndAndLoopsPlayUntilStopped)
{
    // 50 ms of 22050 Hz mono, played at 44100 Hz output.
    IDirectSoundBuffer* once = bufferOf(pcm16(std::vector<int16_t>(1102, 1000)), 1, 16, 22050);
    IDirectSoundBuffer* loop = bufferOf(pcm16(std::vector<int16_t>(64, 1000)), 1, 16, 22050);
    ASSERT_NE(once, nullptr);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(statusOf(once), 0u);
    // A non-zero first argument is refused, as is the flag value 2.
    EXPECT_EQ(once->Play(1, 0, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(once->Play(0, 0, 2), DSERR_INVALIDPARAM);
    ASSERT_EQ(once->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(loop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(statusOf(loop), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // After a one-shot ends, its play cursor is back at 0, while the looping buffer keeps playing.
    ASSERT_TRUE(waitForEnd(once, 3000));
    DWORD play = 1;
    ASSERT_EQ(once->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(statusOf(loop), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);

    // Stop keeps the cursor; playing again resumes there.
    ASSERT_EQ(loop->Stop(), DS_OK);
    EXPECT_EQ(statusOf(loop), 0u);
    DWORD stoppedAt = 0;
    ASSERT_EQ(loop->GetCurrentPosition(&stoppedAt, nullptr), DS_OK);
    // 30 ms of waiting must not move a stopped cursor.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_EQ(loop->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, stoppedAt);
    // Played again without the looping flag, the buffer resumes where it stopped, runs to its end
    // and stops, so waitForEnd succeeds.
    ASSERT_EQ(loop->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(statusOf(loop), DSBSTATUS_PLAYING);
    ASSERT_TRUE(waitForEnd(loop, 3000));
}

TEST_F(DirectSoundTest, BuffersMayBeDrivenFromSeveralThreadsWhileTheOutputMixes)
{
    IDirectSoundBuffer* shared = bufferOf(pcm16(std::vector<int16_t>(256, 300)), 1, 16, 11025);
    ASSERT_NE(shared, nullptr);
    std::atomic<bool> failed{false};
    // Each controller thread hammers one buffer, and any failed call only sets the atomic flag,
    // which the main thread checks after the joins.
    auto controller = [&](int seed) {
        for (int i = 0; i < 300; ++i) {
            // The level stays in range for both volume and pan: it runs from 0 down to -9999, and
            // the pan is half of it; for seed 1 and i = 0 the volume is -37 and the pan -18.
            const LONG level = -((seed * 37 + i * 11) % 10000);
            bool ok = shared->SetVolume(level) == DS_OK && shared->SetPan(level / 2) == DS_OK;
            DWORD status = 0, play = 0;
            ok = ok && shared->GetStatus(&status) == DS_OK && shared->GetCurrentPosition(&play, nullptr) == DS_OK;
            // On two of every three passes the buffer is played, alternating flags 0 and
            // DSBPLAY_LOOPING by i % 2; on the third pass it is stopped.
            ok = ok && (i % 3 ? shared->Play(0, 0, i % 2) : shared->Stop()) == DS_OK;
            if (!ok)
                failed = true;
            std::this_thread::yield();
        }
    };
    // The maker thread creates buffers while the others run, starts each looping, fills all of it
    // through an ENTIREBUFFER lock, and releases it while it still plays.
    auto maker = [&]() {
        WAVEFORMATEX format = pcmFormat(2, 8, 8000);
        for (int i = 0; i < 100; ++i) {
            DSBUFFERDESC description = secondaryDescription(format, 64);
            IDirectSoundBuffer* buffer = nullptr;
            if (device->CreateSoundBuffer(&description, &buffer, nullptr) != DS_OK) {
                failed = true;
                continue;
            }
            void* first = nullptr;
            DWORD bytes = 0;
            if (buffer->Play(0, 0, DSBPLAY_LOOPING) != DS_OK ||
                buffer->Lock(0, 0, &first, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER) != DS_OK) {
                failed = true;
            } else {
                // Each buffer is filled with the low byte of i.
                std::memset(first, i, bytes);
                buffer->Unlock(first, bytes, nullptr, 0);
            }
            buffer->Release();
        }
    };
    std::thread a(controller, 1), b(controller, 2), c(maker);
    a.join();
    b.join();
    c.join();
    EXPECT_FALSE(failed);
}
