// The device and its buffers over one SDL2 audio stream. One mutex per
// device guards the device's list of buffers and every buffer's state; the
// audio callback holds it while it mixes, so a buffer leaves the list before
// it is freed and the callback never sees it half-made.
#include "platform/dsound/DirectSound.h"

#include "platform/dsound/Mixer.h"
#include "platform/system/Library.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace platform {

namespace {

// The only flags a primary-buffer description may carry; any other bit gives DSERR_INVALIDPARAM.
constexpr DWORD kPrimaryFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_LOCSOFTWARE | DSBCAPS_STICKYFOCUS |
    DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
// The only flags a secondary-buffer description may carry; volume and pan are the controls a
// secondary buffer can have.
constexpr DWORD kSecondaryFlags = DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
    DSBCAPS_STICKYFOCUS | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
// These controls are refused with DSERR_CONTROLUNAVAIL before the per-kind flag check, so asking
// for frequency control gives that code rather than DSERR_INVALIDPARAM.
constexpr DWORD kUnavailableControls =
    DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_CTRLFX;

// A PCM format that buffers and the output accept, consistent in itself.
HRESULT checkFormat(const WAVEFORMATEX* format)
{
    if (!format)
        return DSERR_INVALIDPARAM;
    if (format->wFormatTag != WAVE_FORMAT_PCM || (format->nChannels != 1 && format->nChannels != 2) ||
        (format->wBitsPerSample != 8 && format->wBitsPerSample != 16) ||
        format->nSamplesPerSec < DSBFREQUENCY_MIN || format->nSamplesPerSec > DSBFREQUENCY_MAX)
        return DSERR_BADFORMAT;
    // Block alignment and byte rate must agree with channels, bits and rate: 16-bit stereo has
    // blocks of 2 × 16 / 8 = 4 bytes, so at 22050 Hz nAvgBytesPerSec must be 88200.
    const DWORD blockAlign = format->nChannels * format->wBitsPerSample / 8u;
    if (format->nBlockAlign != blockAlign || format->nAvgBytesPerSec != format->nSamplesPerSec * blockAlign)
        return DSERR_BADFORMAT;
    return DS_OK;
}

// A null pointer or a GUID byte-for-byte equal to a value-initialised one names the default
// output, the only device DirectSoundCreate8 accepts.
bool isDefaultDevice(const GUID* device)
{
    if (!device)
        return true;
    static const GUID none = {};
    return std::memcmp(device, &none, sizeof(GUID)) == 0;
}

class SoundDevice;

// One buffer of the device. A primary buffer has no data and no voice in the mixer's list, and
// only takes SetFormat, Play, Stop and GetStatus; a secondary buffer owns its sample memory and
// plays it through its MixVoice.
class SoundBuffer final : public IDirectSoundBuffer {
public:
    // A primary buffer when `format` is null.
    SoundBuffer(SoundDevice& device, DWORD flags, const WAVEFORMATEX* format, uint8_t* data, DWORD bytes);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten) override;
    HRESULT GetVolume(LONG* volume) override;
    HRESULT GetPan(LONG* pan) override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes, void** second, DWORD* secondBytes,
                 DWORD flags) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD position) override;
    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT Stop() override;
    HRESULT Unlock(void* first, DWORD firstBytes, void* second, DWORD secondBytes) override;

    MixVoice* voice() { return &m_voice; }

private:
    ~SoundBuffer() override;
    bool isPrimary() const { return m_data == nullptr; }
    DWORD playCursor() const;
    void updateGains();

    SoundDevice& m_device;
    // Starts at one for the creator; the count reaching zero removes the voice from the device's
    // list and deletes the buffer.
    std::atomic<ULONG> m_references{1};
    const DWORD m_flags;
    WAVEFORMATEX m_format;
    uint8_t* const m_data;      // null for the primary buffer
    const DWORD m_bytes;
    // Guarded by the device's mutex from here on.
    MixVoice m_voice;
    LONG m_volume = DSBVOLUME_MAX;
    LONG m_pan = DSBPAN_CENTER;
    // Only one lock may be outstanding; a second Lock before Unlock fails with DSERR_INVALIDCALL.
    bool m_locked = false;
    void* m_lockedFirst = nullptr;
    void* m_lockedSecond = nullptr;
};

// The sound device: one SDL output opened at the mix rate, whose callback mixes every voice in the
// list under the device mutex. Buffers hold a reference on the device, so it outlives them.
class SoundDevice final : public IDirectSound8 {
public:
    HRESULT open();

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, void* outer) override;

    std::mutex& mutex() { return m_mutex; }
    DWORD level() const { return m_level; } // with the mutex held
    // With the mutex held.
    void addVoice(MixVoice* voice);
    void removeVoice(MixVoice* voice);

private:
    ~SoundDevice() override;
    static void SDLCALL mixCallback(void* device, Uint8* stream, int length);
    HRESULT createSecondary(const DSBUFFERDESC& description, IDirectSoundBuffer** buffer);

    std::atomic<ULONG> m_references{1};
    std::mutex m_mutex;
    SDL_AudioDeviceID m_output = 0;
    // Lets the destructor quit the audio subsystem only when its init succeeded, even if opening
    // the output then failed.
    bool m_audioStarted = false;
    // Guarded by the mutex.
    DWORD m_level = 0;
    HWND m_window = nullptr;
    std::vector<MixVoice*> m_voices;
    // Many sounds at once are turned down together rather than clipped.
    MixLimiter m_limiter;
};

// ---- device ----

HRESULT SoundDevice::open()
{
    // Failure to start SDL audio is reported as having no driver; no output is opened.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return DSERR_NODRIVER;
    m_audioStarted = true;
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = static_cast<int>(kMixRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(kMixChannels);
    // The callback is asked for 1024 frames per block.
    wanted.samples = 1024;
    wanted.callback = &SoundDevice::mixCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained;
    // No changes allowed: SDL converts to whatever the hardware wants.
    m_output = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_output == 0)
        return DSERR_NODRIVER;
    // Unpausing starts the callback at once; the voice list is still empty, so it mixes silence
    // until buffers are made.
    SDL_PauseAudioDevice(m_output, 0);
    return DS_OK;
}

SoundDevice::~SoundDevice()
{
    // Closing waits for the callback to return; it must not wait on our mutex.
    if (m_output != 0)
        SDL_CloseAudioDevice(m_output);
    // Runs for both a partly opened and a fully opened device, since DirectSoundCreate8 releases
    // the device when open fails.
    if (m_audioStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL SoundDevice::mixCallback(void* device, Uint8* stream, int length)
{
    SoundDevice* self = static_cast<SoundDevice*>(device);
    // SDL passes a length in bytes of 16-bit samples, so dividing by channels × 2 gives frames.
    const uint32_t frames = static_cast<uint32_t>(length) / (kMixChannels * sizeof(int16_t));
    // Holding the mutex while mixing keeps buffers from being freed, locked or changed under the
    // mixer.
    std::lock_guard<std::mutex> guard(self->m_mutex);
    mixVoices(self->m_voices.data(), self->m_voices.size(), reinterpret_cast<int16_t*>(stream), frames, kMixRate,
              &self->m_limiter);
}

ULONG SoundDevice::AddRef()
{
    return ++m_references;
}

ULONG SoundDevice::Release()
{
    const ULONG left = --m_references;
    // Deleting runs the destructor, which closes the output and so waits for a running callback to
    // finish.
    if (left == 0)
        delete this;
    return left;
}

HRESULT SoundDevice::SetCooperativeLevel(HWND window, DWORD level)
{
    // Levels 1 to 4 are accepted; anything else leaves the current level untouched.
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mutex);
    // The window only names the owner; output does not follow its focus.
    m_window = window;
    m_level = level;
    return DS_OK;
}

HRESULT SoundDevice::CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, void* outer)
{
    if (!description || !buffer)
        return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    // The 32-bit size is accepted as well, so callers filling the description for 32-bit pointers
    // still pass.
    if (description->dwSize != sizeof(DSBUFFERDESC) && description->dwSize != DSBUFFERDESC_SIZE_32)
        return DSERR_INVALIDPARAM;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Level 0 means SetCooperativeLevel has not succeeded yet, and no buffer of either kind is
        // made.
        if (m_level == 0)
            return DSERR_PRIORITYLEVELNEEDED;
    }
    const DWORD flags = description->dwFlags;
    if (flags & kUnavailableControls)
        return DSERR_CONTROLUNAVAIL;
    if (!(flags & DSBCAPS_PRIMARYBUFFER))
        return createSecondary(*description, buffer);
    // A primary description must have no size and no format; the primary buffer takes its format
    // from SetFormat.
    if ((flags & ~kPrimaryFlags) || description->dwBufferBytes != 0 || description->lpwfxFormat)
        return DSERR_INVALIDPARAM;
    // The primary buffer is not added to the voice list, so the mixer never sees it.
    SoundBuffer* primary = new (std::nothrow) SoundBuffer(*this, flags, nullptr, nullptr, 0);
    if (!primary)
        return DSERR_OUTOFMEMORY;
    *buffer = primary;
    return DS_OK;
}

HRESULT SoundDevice::createSecondary(const DSBUFFERDESC& description, IDirectSoundBuffer** buffer)
{
    if (description.dwFlags & ~kSecondaryFlags)
        return DSERR_INVALIDPARAM;
    const HRESULT formatResult = checkFormat(description.lpwfxFormat);
    if (dsFailed(formatResult))
        return formatResult;
    const WAVEFORMATEX& format = *description.lpwfxFormat;
    DWORD bytes = description.dwBufferBytes;
    if (bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX)
        return DSERR_INVALIDPARAM;
    // The size is cut down to whole blocks: 1001 bytes with 4-byte blocks become 1000. Since the
    // minimum size is 4 and blocks are at most 4 bytes, the result is never 0.
    bytes -= bytes % format.nBlockAlign;
    uint8_t* data = new (std::nothrow) uint8_t[bytes];
    if (!data)
        return DSERR_OUTOFMEMORY;
    // A new buffer holds silence, which is the mid value for unsigned samples.
    std::memset(data, format.wBitsPerSample == 8 ? 0x80 : 0, bytes);
    // If the buffer cannot be made the sample memory is freed here, since nothing else owns it
    // yet.
    SoundBuffer* created = new (std::nothrow) SoundBuffer(*this, description.dwFlags, &format, data, bytes);
    if (!created) {
        delete[] data;
        return DSERR_OUTOFMEMORY;
    }
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // The voice joins the list only after its data is filled, so the callback never mixes a
        // buffer that is not fully set up.
        addVoice(created->voice());
    }
    *buffer = created;
    return DS_OK;
}

// Called with the mutex held, so the callback never reads the list while it is reallocated.
void SoundDevice::addVoice(MixVoice* voice)
{
    // The callback may not allocate, so the list grows here, never there.
    if (m_voices.size() == m_voices.capacity())
        m_voices.reserve(m_voices.capacity() * 2 + 16);
    m_voices.push_back(voice);
}

void SoundDevice::removeVoice(MixVoice* voice)
{
    m_voices.erase(std::remove(m_voices.begin(), m_voices.end(), voice), m_voices.end());
}

// ---- buffers ----

SoundBuffer::SoundBuffer(SoundDevice& device, DWORD flags, const WAVEFORMATEX* format, uint8_t* data, DWORD bytes)
    : m_device(device), m_flags(flags), m_data(data), m_bytes(bytes)
{
    // Each buffer holds a device reference, released in the destructor, so the device and its
    // mutex outlive every buffer.
    m_device.AddRef();
    if (format) {
        // The caller's format is copied, with cbSize cleared because no extra bytes are kept.
        m_format = *format;
        m_format.cbSize = 0;
    } else {
        // The output's format until SetFormat changes it.
        m_format = {WAVE_FORMAT_PCM, 2, 22050, 22050 * 2, 2, 8, 0};
    }
    if (data) {
        m_voice.data = data;
        // The voice plays whole frames; a 1000-byte 16-bit stereo buffer gives 250 frames.
        m_voice.frames = bytes / m_format.nBlockAlign;
        m_voice.rate = m_format.nSamplesPerSec;
        m_voice.channels = m_format.nChannels;
        m_voice.bits = m_format.wBitsPerSample;
    }
}

SoundBuffer::~SoundBuffer()
{
    delete[] m_data;
    m_device.Release();
}

ULONG SoundBuffer::AddRef()
{
    return ++m_references;
}

ULONG SoundBuffer::Release()
{
    const ULONG left = --m_references;
    if (left != 0)
        return left;
    // The voice leaves the list under the mutex before the buffer and its data are deleted, so the
    // callback cannot mix freed memory.
    if (!isPrimary()) {
        std::lock_guard<std::mutex> guard(m_device.mutex());
        m_device.removeVoice(&m_voice);
    }
    delete this;
    return 0;
}

DWORD SoundBuffer::playCursor() const
{
    // The voice position holds whole frames in its upper 32 bits, so frame 3 with 4-byte blocks is
    // byte 12.
    return static_cast<DWORD>(m_voice.position >> 32) * m_format.nBlockAlign;
}

HRESULT SoundBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor)
{
    if (isPrimary())
        return DSERR_INVALIDCALL;
    std::lock_guard<std::mutex> guard(m_device.mutex());
    const DWORD play = this->playCursor();
    DWORD write = play;
    // A stopped buffer reports the write cursor at the play cursor.
    if (m_voice.playing) {
        // Ten milliseconds ahead stands for the block the mixer has taken.
        const DWORD lead = (m_format.nSamplesPerSec / 100u) * m_format.nBlockAlign;
        write = static_cast<DWORD>((static_cast<uint64_t>(play) + lead) % m_bytes);
    }
    if (playCursor)
        *playCursor = play;
    if (writeCursor)
        *writeCursor = write;
    return DS_OK;
}

HRESULT SoundBuffer::GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten)
{
    if (!format && !sizeWritten)
        return DSERR_INVALIDPARAM;
    // A format pointer needs room for the whole record; a caller may instead pass only sizeWritten
    // to learn that size.
    if (format && sizeAllocated < sizeof(WAVEFORMATEX))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_device.mutex());
    if (format)
        *format = m_format;
    if (sizeWritten)
        *sizeWritten = sizeof(WAVEFORMATEX);
    return DS_OK;
}

HRESULT SoundBuffer::GetVolume(LONG* volume)
{
    if (!volume)
        return DSERR_INVALIDPARAM;
    if (!(m_flags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    std::lock_guard<std::mutex> guard(m_device.mutex());
    *volume = m_volume;
    return DS_OK;
}

HRESULT SoundBuffer::GetPan(LONG* pan)
{
    if (!pan)
        return DSERR_INVALIDPARAM;
    if (!(m_flags & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    std::lock_guard<std::mutex> guard(m_device.mutex());
    *pan = m_pan;
    return DS_OK;
}

HRESULT SoundBuffer::GetStatus(DWORD* status)
{
    if (!status)
        return DSERR_INVALIDPARAM;
    // The primary buffer always reports playing and looping, since the output never stops.
    if (isPrimary()) {
        *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
        return DS_OK;
    }
    std::lock_guard<std::mutex> guard(m_device.mutex());
    *status = 0;
    if (m_voice.playing)
        *status = DSBSTATUS_PLAYING | (m_voice.looping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

HRESULT SoundBuffer::Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes, void** second,
                          DWORD* secondBytes, DWORD flags)
{
    // Out-parameters are cleared before further checks, so callers see null pointers and zero
    // sizes on every later failure.
    if (!first || !firstBytes || (flags & ~(DSBLOCK_FROMWRITECURSOR | DSBLOCK_ENTIREBUFFER)))
        return DSERR_INVALIDPARAM;
    *first = nullptr;
    *firstBytes = 0;
    if (second)
        *second = nullptr;
    if (secondBytes)
        *secondBytes = 0;
    if (isPrimary())
        return DSERR_INVALIDCALL;
    if (flags & DSBLOCK_FROMWRITECURSOR) {
        DWORD write = 0;
        // The write cursor is read before the mutex is taken here, since GetCurrentPosition takes
        // it itself.
        GetCurrentPosition(nullptr, &write);
        offset = write;
    }
    if (flags & DSBLOCK_ENTIREBUFFER)
        bytes = m_bytes;
    // A lock must start inside the buffer and cover 1 byte to the whole buffer.
    if (offset >= m_bytes || bytes == 0 || bytes > m_bytes)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_device.mutex());
    if (m_locked)
        return DSERR_INVALIDCALL;
    // A range past the end wraps to the start: size 1000, offset 900 and 300 bytes give 100 bytes
    // at 900 and 200 at 0. Without a `second` pointer only the 100 bytes to the end are locked.
    const DWORD toEnd = m_bytes - offset;
    const DWORD head = std::min(bytes, toEnd);
    const DWORD wrapped = second ? bytes - head : 0;
    m_locked = true;
    m_lockedFirst = m_data + offset;
    m_lockedSecond = wrapped ? m_data : nullptr;
    // The locked ranges are recorded in the voice as well, and cleared again by Unlock.
    m_voice.lockedOffset[0] = offset;
    m_voice.lockedBytes[0] = head;
    m_voice.lockedOffset[1] = 0;
    m_voice.lockedBytes[1] = wrapped;
    *first = m_lockedFirst;
    *firstBytes = head;
    if (second)
        *second = m_lockedSecond;
    if (secondBytes)
        *secondBytes = wrapped;
    return DS_OK;
}

HRESULT SoundBuffer::Unlock(void* first, DWORD firstBytes, void* second, DWORD secondBytes)
{
    if (isPrimary())
        return DSERR_INVALIDCALL;
    std::lock_guard<std::mutex> guard(m_device.mutex());
    if (!m_locked)
        return DSERR_INVALIDCALL;
    // Unlock must name the pointer Lock gave and no more bytes than were locked; a null `second`
    // skips the check of the wrapped part.
    if (first != m_lockedFirst || firstBytes > m_voice.lockedBytes[0])
        return DSERR_INVALIDPARAM;
    if (second && (second != m_lockedSecond || secondBytes > m_voice.lockedBytes[1]))
        return DSERR_INVALIDPARAM;
    m_locked = false;
    m_lockedFirst = nullptr;
    m_lockedSecond = nullptr;
    m_voice.lockedBytes[0] = 0;
    m_voice.lockedBytes[1] = 0;
    return DS_OK;
}

HRESULT SoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags)
{
    if (reserved != 0 || priority != 0 || (flags & ~DSBPLAY_LOOPING))
        return DSERR_INVALIDPARAM;
    // Playing the primary buffer succeeds without any state change.
    if (isPrimary())
        return DS_OK;
    std::lock_guard<std::mutex> guard(m_device.mutex());
    // Play on a playing buffer only updates the looping flag; the position is kept.
    m_voice.looping = (flags & DSBPLAY_LOOPING) != 0;
    m_voice.playing = true;
    return DS_OK;
}

HRESULT SoundBuffer::Stop()
{
    if (isPrimary())
        return DS_OK;
    std::lock_guard<std::mutex> guard(m_device.mutex());
    // Stopping keeps the position, so a later Play resumes where it stopped.
    m_voice.playing = false;
    return DS_OK;
}

HRESULT SoundBuffer::SetCurrentPosition(DWORD position)
{
    if (isPrimary())
        return DSERR_INVALIDCALL;
    if (position >= m_bytes)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_device.mutex());
    // Positions are rounded down to a whole block: byte 13 with 4-byte blocks sets frame 3, read
    // back as 12.
    m_voice.position = static_cast<uint64_t>(position / m_format.nBlockAlign) << 32;
    return DS_OK;
}

HRESULT SoundBuffer::SetFormat(const WAVEFORMATEX* format)
{
    if (!isPrimary())
        return DSERR_INVALIDCALL;
    const HRESULT result = checkFormat(format);
    if (dsFailed(result))
        return result;
    std::lock_guard<std::mutex> guard(m_device.mutex());
    // Changing the primary format needs priority level or above, checked under the mutex guarding
    // the level.
    if (m_device.level() < DSSCL_PRIORITY)
        return DSERR_PRIORITYLEVELNEEDED;
    // The mix stays at its own rate; SDL converts it for the hardware.
    m_format = *format;
    m_format.cbSize = 0;
    return DS_OK;
}

void SoundBuffer::updateGains()
{
    // Called with the mutex held by SetVolume or SetPan; the volume gain is multiplied into each
    // side's pan gain.
    const float volume = gainOfVolume(m_volume);
    float left = 1.0f;
    float right = 1.0f;
    gainsOfPan(m_pan, left, right);
    m_voice.gainLeft = volume * left;
    m_voice.gainRight = volume * right;
}

HRESULT SoundBuffer::SetVolume(LONG volume)
{
    if (!(m_flags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    // Volume runs from −10000 to 0 hundredths of a decibel; values outside fail and leave the
    // gains as they were.
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_device.mutex());
    m_volume = volume;
    updateGains();
    return DS_OK;
}

HRESULT SoundBuffer::SetPan(LONG pan)
{
    if (!(m_flags & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    // Pan runs from −10000, full left, to 10000, full right.
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_device.mutex());
    m_pan = pan;
    updateGains();
    return DS_OK;
}

} // namespace

HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** directSound, void* outer)
{
    if (!directSound)
        return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    // Any device other than the default output is refused with DSERR_NODRIVER before anything is
    // made.
    if (!isDefaultDevice(device))
        return DSERR_NODRIVER;
    SoundDevice* created = new (std::nothrow) SoundDevice;
    if (!created)
        return DSERR_OUTOFMEMORY;
    const HRESULT result = created->open();
    if (dsFailed(result)) {
        // Releasing the only reference deletes the half-opened device, whose destructor closes
        // what open did start.
        created->Release();
        return result;
    }
    *directSound = created;
    return DS_OK;
}

bool registerDirectSoundLibrary()
{
    // The single export lets a lookup of DirectSoundCreate8 in dsound.dll reach the function
    // above.
    static const LibraryExport exports[] = {
        {"DirectSoundCreate8", reinterpret_cast<FARPROC>(&DirectSoundCreate8)},
    };
    // The static local registers the library once, on the first call; later calls return that
    // first result.
    static const bool registered = registerLibrary("dsound.dll", exports, 1);
    return registered;
}

} // namespace platform
