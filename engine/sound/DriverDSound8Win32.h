// The DirectSound 8 sound driver: each sound decoded whole into one
// secondary buffer, and one thread that applies the instances' settings to
// their buffers, notices their ends and frees them.
#pragma once

#include "engine/core/CriticalSection.h"
#include "engine/core/Thread.h"
#include "engine/sound/IDriver.h"
#include "engine/sound/Instance.h"
#include "platform/dsound/DirectSound.h"

#include <atomic>
#include <cstdint>

namespace velmara::sound {

class DriverDSound8Win32 : public IDriver, public Thread {
public:
    static constexpr uint32_t kMaxRecords = 256;

    DriverDSound8Win32();
    ~DriverDSound8Win32() override;

    bool initialize(const DriverConfig& config) override;
    bool isReady() override;
    Instance* createInstance(filesystem::File* file, SoundFormat& format, uint32_t group) override;
    void stopAll() override;
    const char* getErrorText() override;

    // The thread's loop.
    void run() override;

    // The buffer volume of a linear volume, in hundredths of a decibel.
    static platform::LONG volumeToBuffer(float volume);
    // The buffer pan of a pan -1..1, in hundredths of a decibel.
    static platform::LONG panToBuffer(float pan);
    // The byte offset of a start time in a sound of that format.
    static platform::DWORD startPosition(const platform::WAVEFORMATEX& format, float seconds);

    // How many sounds the driver holds (for tests and diagnostics).
    uint32_t recordCount();

private:
    // One sound the driver holds.
    struct PlayingRecord {
        Instance2D* instance = nullptr;               // one counted reference
        platform::IDirectSoundBuffer* buffer = nullptr; // null when it could not be made
        filesystem::File* file = nullptr;
        platform::IDirectSound8* device = nullptr;    // one counted reference
        platform::WAVEFORMATEX waveFormat{};
        float appliedVolume = 1.0f;
        float appliedPan = 0.0f;
        uint8_t bufferPlaying = 0;
        uint8_t bufferPaused = 0;
        uint8_t bufferLooping = 0;
        SoundFormat format;
    };

    PlayingRecord* makeRecord(filesystem::File* file, const SoundFormat& format, Instance2D* instance);
    void fillBuffer(PlayingRecord& record);
    static void destroyRecord(PlayingRecord* record);
    static void applyVolume(PlayingRecord& record);
    static void applyPan(PlayingRecord& record);
    static void startBuffer(PlayingRecord& record, bool loop, float start);
    static void updateRecord(PlayingRecord& record, float groupFactor);

    platform::IDirectSound8* m_directSound = nullptr;
    platform::IDirectSoundBuffer* m_primary = nullptr;
    std::atomic<uint8_t> m_running{0};      // set while the thread is in its loop
    std::atomic<uint8_t> m_keepRunning{0};
    const char* m_errorText = nullptr;
    CriticalSection m_lock;                 // guards the records and their count
    PlayingRecord* m_records[kMaxRecords] = {};
    uint32_t m_count = 0;
};

// Makes a DirectSound driver object.
IDriver* createDriverDSound8();

} // namespace velmara::sound
