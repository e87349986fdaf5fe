// Snapshots of the running processes of the system, listed from /proc.
#pragma once

#include "platform/system/SystemTypes.h"

namespace platform {

constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;

// One process of a snapshot. dwSize must be set to the record's size before
// the first call.
struct PROCESSENTRY32 {
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ProcessID;
    DWORD th32ParentProcessID;
    DWORD cntThreads;
    char16_t szExeFile[260];
};

// A list of the processes running now. Only TH32CS_SNAPPROCESS is supported;
// other flags give null (ERROR_INVALID_PARAMETER). Close it with CloseHandle.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);

// The first and the following processes of a snapshot; FALSE with
// ERROR_NO_MORE_FILES after the last one, or for a bad handle or record.
BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry);
BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry);

} // namespace platform
