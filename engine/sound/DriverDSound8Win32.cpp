// The DirectSound 8 sound driver.
#include "engine/sound/DriverDSound8Win32.h"

#include "engine/app/Libraries.h"
#include "engine/filesystem/File.h"
#include "engine/sound/GroupVolumes.h"
#include "engine/sound/ISoundReader.h"
#include "engine/windowsystem/Widget.h"
#include "platform/system/Clock.h"

#include <cmath>
#include <new>

namespace velmara::sound {

namespace {

// Volumes at or below this count as silence, and volume or pan changes no larger than it are not
// passed on to the buffer.
constexpr float kEpsilon = 1.1920929e-7f;
constexpr platform::DWORD kSecondaryFlags = platform::DSBCAPS_LOCSOFTWARE | platform::DSBCAPS_CTRLPAN |
    platform::DSBCAPS_CTRLVOLUME | platform::DSBCAPS_GLOBALFOCUS | platform::DSBCAPS_GETCURRENTPOSITION2;

// 2500 per decade, truncated, within the given range.
platform::LONG hundredthsOfDecibel(float linear, platform::LONG lowest, platform::LONG highest)
{
    // Worked: linear 1 gives 0, 0.1 gives -2500, and 0.5 gives trunc(-752.57) = -752. A result
    // outside lowest..highest is clamped by the two tests below.
    double value = std::trunc(2500.0 * std::log10(static_cast<double>(linear)));
    if (value < lowest)
        value = lowest;
    if (value > highest)
        value = highest;
    return static_cast<platform::LONG>(value);
}

} // namespace

DriverDSound8Win32::DriverDSound8Win32()
{
    // The lock is set up first because the destructor enters and destroys it even when no device
    // was ever made.
    m_lock.init();
    platform::registerDirectSoundLibrary();
    // The create function is looked up by name at run time. A null here or a failed create leaves
    // m_directSound null, so initialize and createInstance both refuse to work.
    auto create = reinterpret_cast<platform::DirectSoundCreate8Function>(
        app::getProcAddress("dsound.dll", "DirectSoundCreate8"));
    if (!create) {
        m_errorText = "Invalid dsound.dll.";
        return;
    }
    if (platform::dsFailed(create(nullptr, &m_directSound, nullptr))) {
        m_directSound = nullptr;
        m_errorText = "Sorry, Can't create DirectSound8.";
    }
}

DriverDSound8Win32::~DriverDSound8Win32()
{
    // Asks the thread to leave its loop, then waits until run clears m_running. If initialize
    // never started the thread, m_running is already 0 and the wait ends at once.
    m_keepRunning = 0;
    while (m_running)
        platform::Sleep(1);
    // With the thread gone, each record's reader state, buffer, device reference and instance
    // reference are released here.
    m_lock.enter();
    for (uint32_t i = 0; i < m_count; ++i)
        destroyRecord(m_records[i]);
    m_count = 0;
    m_lock.leave();
    // The primary buffer and the device are released last, after every record has released its own
    // device reference.
    if (m_primary)
        m_primary->Release();
    if (m_directSound)
        m_directSound->Release();
    m_primary = nullptr;
    m_directSound = nullptr;
    m_lock.destroy();
}

bool DriverDSound8Win32::initialize(const DriverConfig& config)
{
    if (!m_directSound)
        return false;
    // Without a main window no owner is named; output does not depend on one.
    platform::HWND window = config.mainWindow ? config.mainWindow->window : nullptr;
    // The priority level is what allows the primary buffer's format to be set below.
    if (platform::dsFailed(m_directSound->SetCooperativeLevel(window, platform::DSSCL_PRIORITY))) {
        m_errorText = "Can't set cooperative level.";
        return false;
    }
    platform::DSBUFFERDESC description{};
    description.dwSize = platform::DSBUFFERDESC_SIZE_32;
    description.dwFlags = platform::DSBCAPS_PRIMARYBUFFER;
    if (platform::dsFailed(m_directSound->CreateSoundBuffer(&description, &m_primary, nullptr))) {
        m_primary = nullptr;
        m_errorText = "Can't create primary buffer.";
        return false;
    }
    platform::WAVEFORMATEX format{};
    format.wFormatTag = platform::WAVE_FORMAT_PCM;
    format.nChannels = static_cast<platform::WORD>(config.channels);
    format.nSamplesPerSec = config.samplesPerSecond;
    format.wBitsPerSample = config.bitsPerSample;
    // Worked with the defaults: 16 / 8 * 2 = 4 bytes per frame, and 4 * 44100 = 176400 bytes per
    // second.
    format.nBlockAlign = static_cast<platform::WORD>(config.bitsPerSample / 8 * config.channels);
    format.nAvgBytesPerSec = format.nBlockAlign * config.samplesPerSecond;
    if (platform::dsFailed(m_primary->SetFormat(&format))) {
        m_errorText = "Can't set buffer format.";
        return false;
    }
    // Both flags are set before start. A destructor that runs before the thread reaches its loop
    // therefore still waits for it.
    m_running = 1;
    m_keepRunning = 1;
    // Without its thread no sound would ever play, and destruction would
    // wait for a loop that never ran.
    if (!start()) {
        m_running = 0;
        m_keepRunning = 0;
        return false;
    }
    return true;
}

bool DriverDSound8Win32::isReady()
{
    return m_primary != nullptr;
}

Instance* DriverDSound8Win32::createInstance(filesystem::File* file, SoundFormat& format, uint32_t group)
{
    m_lock.enter();
    // With a full table of kMaxRecords or no device, nothing is made and the caller gets null.
    if (m_count >= kMaxRecords || !m_directSound) {
        m_lock.leave();
        // The sound is not played, so the reader's state has no other owner.
        if (format.reader && format.state)
            format.reader->close(&format);
        return nullptr;
    }
    // The new instance keeps its creation reference for the caller, and makeRecord adds the
    // record's own. The lock is held through makeRecord, so the thread sees the record only once
    // its buffer is filled and its volume and pan are set.
    Instance2D* instance = new Instance2D(group);
    PlayingRecord* record = makeRecord(file, format, instance);
    m_records[m_count++] = record;
    m_lock.leave();
    return instance;
}

DriverDSound8Win32::PlayingRecord* DriverDSound8Win32::makeRecord(filesystem::File* file, const SoundFormat& format,
                                                                  Instance2D* instance)
{
    PlayingRecord* record = new PlayingRecord;
    instance->addRef();
    record->instance = instance;
    record->file = file;
    m_directSound->AddRef();
    record->device = m_directSound;
    // The record keeps its own copy of the format, including the reader's state pointer, which
    // destroyRecord later closes.
    record->format = format;
    platform::WAVEFORMATEX& wave = record->waveFormat;
    wave.wFormatTag = platform::WAVE_FORMAT_PCM;
    wave.nChannels = static_cast<platform::WORD>(format.channels);
    wave.nSamplesPerSec = format.samplesPerSecond;
    wave.nBlockAlign = static_cast<platform::WORD>(format.channels * format.bitsPerSample / 8);
    wave.nAvgBytesPerSec = format.samplesPerSecond * wave.nBlockAlign;
    wave.wBitsPerSample = static_cast<platform::WORD>(format.bitsPerSample);

    // The whole sound; a size beyond 32 bits gets no buffer rather than a
    // short one that the reader would overrun.
    const uint64_t bytes = uint64_t{format.bitsPerSample / 8} * format.channels * format.length;
    platform::DSBUFFERDESC description{};
    description.dwSize = platform::DSBUFFERDESC_SIZE_32;
    description.dwFlags = kSecondaryFlags;
    description.dwBufferBytes = static_cast<platform::DWORD>(bytes);
    description.lpwfxFormat = &wave;
    // When the buffer fails or would be too big, the record is still kept with a null buffer.
    // updateRecord then clears playing, so the thread can drop the record.
    if (bytes > 0xFFFFFFFFu ||
        platform::dsFailed(m_directSound->CreateSoundBuffer(&description, &record->buffer, nullptr)))
        record->buffer = nullptr;
    if (record->buffer)
        fillBuffer(*record);

    // The group volume is not applied here. The thread's first pass multiplies it in and sets the
    // buffer again if the result differs.
    record->appliedVolume = instance->muted ? 0.0f : instance->volume.load();
    record->appliedPan = instance->pan;
    applyVolume(*record);
    applyPan(*record);
    return record;
}

void DriverDSound8Win32::fillBuffer(PlayingRecord& record)
{
    void* memory = nullptr;
    platform::DWORD memoryBytes = 0;
    if (platform::dsFailed(
            record.buffer->Lock(0, 0, &memory, &memoryBytes, nullptr, nullptr, platform::DSBLOCK_ENTIREBUFFER)))
        return;
    // The file is opened if needed and closed after the decode, whether or not it was open before.
    // The reader decodes every frame from frame 0 straight into the locked memory.
    if (record.file && !record.file->isOpen())
        record.file->open();
    if (record.format.reader)
        record.format.reader->read(record.file, &record.format, memory, 0, record.format.length);
    if (record.file)
        record.file->close();
    record.buffer->Unlock(memory, memoryBytes, nullptr, 0);
}

void DriverDSound8Win32::destroyRecord(PlayingRecord* record)
{
    // The reader state goes first, then the buffer is stopped and released, then the two counted
    // references, then the record itself.
    if (record->format.reader)
        record->format.reader->close(&record->format);
    if (record->buffer) {
        record->buffer->Stop();
        record->buffer->Release();
        record->buffer = nullptr;
    }
    record->device->Release();
    record->instance->release();
    delete record;
}

void DriverDSound8Win32::stopAll()
{
    m_lock.enter();
    for (uint32_t i = 0; i < m_count; ++i) {
        // Only the instance flags change here. The thread stops the buffers on its next pass, when
        // it sees playing cleared.
        m_records[i]->instance->paused = 0;
        m_records[i]->instance->playing = 0;
    }
    m_lock.leave();
}

const char* DriverDSound8Win32::getErrorText()
{
    return m_errorText;
}

uint32_t DriverDSound8Win32::recordCount()
{
    m_lock.enter();
    const uint32_t count = m_count;
    m_lock.leave();
    return count;
}

platform::LONG DriverDSound8Win32::volumeToBuffer(float volume)
{
    if (!(volume > kEpsilon)) // NaN is silence too
        return platform::DSBVOLUME_MIN;
    return hundredthsOfDecibel(volume, platform::DSBVOLUME_MIN, platform::DSBVOLUME_MAX);
}

platform::LONG DriverDSound8Win32::panToBuffer(float pan)
{
    // The far side is lowered by the decibels of 1 - |pan|. Worked: pan 0.5 gives side 0.5, then
    // -752, then 752 because pan is positive. Pan -0.5 gives -752. Pan 1 or -1 gives side 0, so
    // DSBPAN_LEFT, which is negated for 1.
    const float side = 1.0f - std::fabs(pan);
    platform::LONG value = side > kEpsilon ? hundredthsOfDecibel(side, platform::DSBPAN_LEFT, 0)
                                           : platform::DSBPAN_LEFT;
    // A pan to the right lowers the left side.
    if (pan > 0.0f)
        value = -value;
    return value;
}

platform::DWORD DriverDSound8Win32::startPosition(const platform::WAVEFORMATEX& format, float seconds)
{
    // Negative, huge or NaN starts would not convert to a frame; they are
    // held to the range that a position can name.
    double frames = std::trunc(static_cast<double>(format.nSamplesPerSec) * static_cast<double>(seconds));
    if (!(frames > 0.0))
        return 0;
    const double bytes = frames * format.nBlockAlign;
    return bytes >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<platform::DWORD>(bytes);
}

void DriverDSound8Win32::applyVolume(PlayingRecord& record)
{
    if (record.buffer)
        record.buffer->SetVolume(volumeToBuffer(record.appliedVolume));
}

void DriverDSound8Win32::applyPan(PlayingRecord& record)
{
    if (record.buffer)
        record.buffer->SetPan(panToBuffer(record.appliedPan));
}

void DriverDSound8Win32::startBuffer(PlayingRecord& record, bool loop, float start)
{
    // The position is set before Play, so each start begins at instance.start, not where the
    // buffer last stopped.
    record.buffer->SetCurrentPosition(startPosition(record.waveFormat, start));
    record.bufferLooping = loop ? 1 : 0;
    const platform::HRESULT played = record.buffer->Play(0, 0, loop ? platform::DSBPLAY_LOOPING : 0);
    // A failed Play leaves bufferPlaying 0, so the next pass sees playing differ and tries again.
    record.bufferPlaying = platform::dsFailed(played) ? 0 : 1;
    record.bufferPaused = 0;
}

void DriverDSound8Win32::updateRecord(PlayingRecord& record, float groupFactor)
{
    Instance2D& instance = *record.instance;
    if (!record.buffer) {
        // Nothing can be heard: the sound ends as soon as it is asked for.
        instance.paused = 0;
        instance.playing = 0;
        return;
    }
    // The group factor from run is folded in here, so a change of group or master volume reaches
    // every buffer on the next pass.
    const float target = (instance.muted ? 0.0f : instance.volume.load()) * groupFactor;
    if (std::fabs(record.appliedVolume - target) > kEpsilon) {
        record.appliedVolume = target;
        applyVolume(record);
    }
    const float pan = instance.pan;
    if (std::fabs(record.appliedPan - pan) > kEpsilon) {
        record.appliedPan = pan;
        applyPan(record);
    }
    const uint8_t playing = instance.playing;
    // A rising playing flag starts the buffer from instance.start. A falling one stops it and
    // drops any pause.
    if (playing != record.bufferPlaying) {
        if (record.bufferPlaying) {
            record.buffer->Stop();
            record.bufferPlaying = 0;
            record.bufferPaused = 0;
        } else {
            startBuffer(record, instance.loop != 0, instance.start);
        }
    }
    // A pause counts only while playing is set. Resuming calls Play again with the remembered loop
    // flag, continuing from where Stop left the buffer.
    const uint8_t held = (instance.paused && instance.playing) ? 1 : 0;
    if (held != record.bufferPaused) {
        record.bufferPaused = held;
        if (held)
            record.buffer->Stop();
        else
            record.buffer->Play(0, 0, record.bufferLooping ? platform::DSBPLAY_LOOPING : 0);
    }
    // Only non-looping buffers can end on their own. When DirectSound reports one as stopped, the
    // instance's flags are cleared to show the end.
    if (record.bufferPlaying && !record.bufferPaused && !record.bufferLooping) {
        platform::DWORD status = 0;
        record.buffer->GetStatus(&status);
        if (!(status & platform::DSBSTATUS_PLAYING)) {
            record.bufferPlaying = 0;
            instance.paused = 0;
            instance.playing = 0;
        }
    }
}

void DriverDSound8Win32::run()
{
    while (m_keepRunning) {
        // Element 3 is the master. Groups 0 and 2 use their own volume, and every other group
        // number uses group 1's, so no group indexes past the array.
        const float master = g_groupVolumes[3];
        const float factors[3] = {g_groupVolumes[0] * master, g_groupVolumes[1] * master,
                                  g_groupVolumes[2] * master};
        m_lock.enter();
        for (uint32_t i = 0; i < m_count; ++i) {
            const uint32_t group = m_records[i]->instance->group;
            updateRecord(*m_records[i], group == 0 || group == 2 ? factors[group] : factors[1]);
        }
        // Walking backwards lets a removal shift later entries down without skipping any. A record
        // goes once its buffer is not playing and its instance's count() is 1.
        for (uint32_t i = m_count; i-- > 0;) {
            PlayingRecord* record = m_records[i];
            if (record->bufferPlaying || record->instance->count() != 1)
                continue;
            destroyRecord(record);
            for (uint32_t j = i + 1; j < m_count; ++j)
                m_records[j - 1] = m_records[j];
            --m_count;
        }
        m_lock.leave();
        // The lock is released across the sleep, so createInstance, recordCount and stopAll can
        // get in between passes.
        platform::Sleep(1);
    }
    // Cleared only after the last pass has left the lock; this is what the destructor waits for.
    m_running = 0;
}

IDriver* createDriverDSound8()
{
    return new DriverDSound8Win32;
}

} // namespace velmara::sound
