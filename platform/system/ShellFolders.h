// The user's special folders, as the shell reports them.
#pragma once

#include "platform/system/Com.h"
#include "platform/system/SystemTypes.h"

#include <cstddef>
#include <cstdint>

namespace platform {

using HWND_ANY = void*;   // a window handle where only null is passed

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using KNOWNFOLDERID = GUID;

// {3EB685DB-65F9-4CF6-A03A-E3EF65729F3D}: the roaming application data.
inline constexpr KNOWNFOLDERID FOLDERID_RoamingAppData = {
    0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};

constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_FLAG_CREATE = 0x8000;

constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);

// The roaming application data of the user is the XDG data folder:
// $XDG_DATA_HOME when it is an absolute path, else the home folder's
// ".local/share". No separator at the end. Other folders are unknown.
// S_OK on success. The text is allocated with CoTaskMemAlloc; on
// failure *path is null.
HRESULT SHGetKnownFolderPath(const KNOWNFOLDERID& folder, DWORD flags, HANDLE token, char16_t** path);

// The same folder by CSIDL into a buffer of MAX_PATH units.
HRESULT SHGetFolderPathW(HWND_ANY owner, int csidl, HANDLE token, DWORD flags, char16_t* path);

void* CoTaskMemAlloc(std::size_t size);
void CoTaskMemFree(void* memory);

} // namespace platform
