// The running process, its thread, and the account it runs under.
#pragma once

#include "platform/system/SystemTypes.h"

namespace platform {

constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
constexpr DWORD TOKEN_QUERY = 0x0008;
constexpr uint32_t ERROR_INVALID_SID = 1337;

struct ProcessRecord;
struct TokenRecord;
using HPROCESS = ProcessRecord*;  // an opened process, closed with CloseHandle
using HTOKEN = TokenRecord*;      // a process's access token, closed with CloseHandle

// Pseudo handles that stand for the calling process and thread; they need
// no closing.
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();
DWORD GetCurrentProcessId();

// Only the own process can be opened; others give null with
// ERROR_ACCESS_DENIED.
HPROCESS OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);
BOOL OpenProcessToken(HPROCESS process, DWORD desiredAccess, HTOKEN* token);
BOOL CloseHandle(HPROCESS process);
BOOL CloseHandle(HTOKEN token);

// An account identifier. A Unix user is S-1-22-1-<uid>.
struct SID {
    uint8_t Revision;
    uint8_t SubAuthorityCount;
    uint8_t IdentifierAuthority[6];
    DWORD SubAuthority[2];
};
using PSID = SID*;

struct SID_AND_ATTRIBUTES {
    PSID Sid;
    DWORD Attributes;
};

struct TOKEN_USER {
    SID_AND_ATTRIBUTES User;
};

enum TOKEN_INFORMATION_CLASS { TokenUser = 1 };

enum SID_NAME_USE { SidTypeUser = 1 };

// TokenUser only. With a null buffer or one shorter than needed: FALSE,
// ERROR_INSUFFICIENT_BUFFER and the needed size in returnLength.
BOOL GetTokenInformation(HTOKEN token, TOKEN_INFORMATION_CLASS informationClass, void* information, DWORD length,
                         DWORD* returnLength);

// The user name of sid (UTF-16) and an empty domain. The sizes are counted
// in characters: on entry the room, terminator included; on success the
// length written. Too little room gives ERROR_INSUFFICIENT_BUFFER and the
// needed room; a user without an account entry gives ERROR_NONE_MAPPED.
BOOL LookupAccountSidW(const char16_t* systemName, PSID sid, char16_t* name, DWORD* nameSize, char16_t* domain,
                       DWORD* domainSize, SID_NAME_USE* use);

// For tests: tokens opened from now on carry uid instead of the effective
// user; null goes back to the effective user.
void overrideTokenUser(const uint32_t* uid);

} // namespace platform
