// The sound device layer's objects: a device, its primary buffer and its
// secondary buffers, each counted by references and released by Release.
// Any number of threads may call them while the audio callback mixes.
#pragma once

#include "platform/dsound/DSoundTypes.h"

namespace platform {

// A sound buffer. The primary buffer stands for the device's output; it
// takes a format and plays always. A secondary buffer holds PCM samples
// that are mixed into the output while it plays.
class IDirectSoundBuffer {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // The play cursor and the write cursor (where writing is safe) in bytes.
    virtual HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) = 0;
    virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT GetPan(LONG* pan) = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    // Up to two regions: from the offset to the end of the buffer and, when
    // the request wraps, from the start. The bytes stay out of the mix until
    // Unlock.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes, void** second,
                         DWORD* secondBytes, DWORD flags) = 0;
    // Plays from the play cursor; DSBPLAY_LOOPING wraps at the end.
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT SetPan(LONG pan) = 0;
    // Stops and keeps the play cursor, so Play resumes there.
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unlock(void* first, DWORD firstBytes, void* second, DWORD secondBytes) = 0;

protected:
    virtual ~IDirectSoundBuffer() = default;
};

// The sound device.
class IDirectSound8 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, void* outer) = 0;

protected:
    virtual ~IDirectSound8() = default;
};

// Opens the default output device (a null or all-zero device id); no other
// device exists. Fails with DSERR_NODRIVER when the audio system cannot
// start or has no device.
HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** directSound, void* outer);

using DirectSoundCreate8Function = HRESULT (*)(const GUID*, IDirectSound8**, void*);

// Makes "DirectSoundCreate8" of "dsound.dll" known to the library table.
// Safe to call any number of times from any thread; true when registered.
bool registerDirectSoundLibrary();

} // namespace platform
