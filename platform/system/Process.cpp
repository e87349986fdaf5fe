// Process and account queries over getpid and the password database.
#include "platform/system/Process.h"

#include "platform/system/LastError.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <pwd.h>
#include <unistd.h>

// The process handle holds only the pid; each successful OpenProcess call allocates one, and
// CloseHandle(HPROCESS) deletes it.
struct platform::ProcessRecord {
    pid_t pid;
};

// The uid is fixed when the token is opened, so a later overrideTokenUser call does not change
// tokens already handed out.
struct platform::TokenRecord {
    uid_t uid;
};

namespace platform {

namespace {

// Together these two values build the identifier S-1-22-1-<uid>. GetTokenInformation writes 22
// into the last authority byte and the kind into SubAuthority[0]. LookupAccountSidW rejects any
// identifier not shaped this way.
constexpr uint8_t kUnixUserAuthority = 22;
constexpr DWORD kUnixUserKind = 1;

// Written only by overrideTokenUser and read only by OpenProcessToken.
bool g_overrideUser = false;
uid_t g_overriddenUid = 0;

// UTF-8 to UTF-16 with surrogate pairs; invalid bytes become U+FFFD.
// Returns the units needed without the terminator; writes only when room
// (terminator included) suffices.
DWORD toUtf16(const char* text, char16_t* out, DWORD room)
{
    DWORD count = 0;
    auto put = [&](char16_t unit) {
        // The "count + 1 < room" test keeps one slot free for the terminator, which callers write
        // themselves. With room 3, only units 0 and 1 are stored, but count still reaches the full
        // length.
        if (out && count + 1 < room) {
            out[count] = unit;
        }
        ++count;
    };
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t cp = 0xFFFD;
        int extra = 0;
        if (*p < 0x80) {
            cp = *p;
        } else if ((*p & 0xE0) == 0xC0) {
            cp = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            cp = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            cp = *p & 0x07;
            extra = 3;
        }
        ++p;
        for (int i = 0; i < extra; ++i, ++p) {
            // The break comes before ++p, so the byte that is not a continuation byte is read
            // again as the next lead byte. A terminator met here ends the sequence without running
            // past the end of the string.
            if ((*p & 0xC0) != 0x80) {
                cp = 0xFFFD;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            cp = 0xFFFD;
        }
        // Worked example: U+1F600 minus 0x10000 is 0xF600. Shifted right by 10 it gives 0x3D, so
        // the high unit is 0xD83D. Its low ten bits are 0x200, so the low unit is 0xDE00.
        if (cp >= 0x10000) {
            put(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            put(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            put(static_cast<char16_t>(cp));
        }
    }
    return count;
}

} // namespace

HANDLE GetCurrentProcess()
{
    // These pseudo handles allocate nothing and never reach either CloseHandle overload.
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

HANDLE GetCurrentThread()
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

HPROCESS OpenProcess(DWORD, BOOL, DWORD processId)
{
    if (processId != GetCurrentProcessId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto* process = new (std::nothrow) ProcessRecord{static_cast<pid_t>(processId)};
    if (!process) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return process;
}

BOOL OpenProcessToken(HPROCESS process, DWORD, HTOKEN* token)
{
    if (!process || !token) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    *token = new (std::nothrow) TokenRecord{g_overrideUser ? g_overriddenUid : geteuid()};
    // The token now holds the overridden uid if one is set, else the effective uid.
    if (!*token) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return 1;
}

BOOL CloseHandle(HPROCESS process)
{
    if (!process) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    delete process;
    return 1;
}

BOOL CloseHandle(HTOKEN token)
{
    if (!token) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    delete token;
    return 1;
}

BOOL GetTokenInformation(HTOKEN token, TOKEN_INFORMATION_CLASS informationClass, void* information, DWORD length,
                         DWORD* returnLength)
{
    if (!token || !returnLength) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (informationClass != TokenUser) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The identifier follows the record in the caller's buffer.
    const DWORD needed = sizeof(TOKEN_USER) + sizeof(SID);
    *returnLength = needed;
    // returnLength is set before this check, so a first call with a null buffer learns the size it
    // needs.
    if (!information || length < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    auto* user = static_cast<TOKEN_USER*>(information);
    // The identifier is stored in the caller's buffer just after the record, and User.Sid points
    // into that buffer. It stays valid only as long as the buffer does.
    auto* sid = reinterpret_cast<SID*>(static_cast<char*>(information) + sizeof(TOKEN_USER));
    std::memset(sid, 0, sizeof(SID));
    sid->Revision = 1;
    sid->SubAuthorityCount = 2;
    sid->IdentifierAuthority[5] = kUnixUserAuthority;
    sid->SubAuthority[0] = kUnixUserKind;
    sid->SubAuthority[1] = static_cast<DWORD>(token->uid);
    user->User.Sid = sid;
    user->User.Attributes = 0;
    return 1;
}

BOOL LookupAccountSidW(const char16_t*, PSID sid, char16_t* name, DWORD* nameSize, char16_t* domain,
                       DWORD* domainSize, SID_NAME_USE* use)
{
    if (!sid || !nameSize || !domainSize || sid->Revision != 1 || sid->SubAuthorityCount != 2
        || sid->IdentifierAuthority[5] != kUnixUserAuthority || sid->SubAuthority[0] != kUnixUserKind) {
        SetLastError(ERROR_INVALID_SID);
        return 0;
    }
    char scratch[4096];
    passwd entry{};
    passwd* found = nullptr;
    const int error = getpwuid_r(static_cast<uid_t>(sid->SubAuthority[1]), &entry, scratch, sizeof(scratch), &found);
    // These codes mean "no such user", so they fall through to ERROR_NONE_MAPPED. A scratch buffer
    // that is too small fails here with the mapped ERANGE.
    if (error != 0 && error != ENOENT && error != ESRCH && error != EBADF && error != EPERM) {
        SetLastError(errorFromErrno(error));
        return 0;
    }
    if (!found || !found->pw_name) {
        SetLastError(ERROR_NONE_MAPPED);
        return 0;
    }
    // This first pass only measures, because out is null.
    const DWORD nameLength = toUtf16(found->pw_name, nullptr, 0);
    // For the user "alice" the needed sizes are nameSize 6 and domainSize 1. Both are rewritten
    // whenever either buffer falls short.
    if (!name || *nameSize < nameLength + 1 || !domain || *domainSize < 1) {
        *nameSize = nameLength + 1;
        *domainSize = 1;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // toUtf16 never writes the terminator, so the next line adds it at nameLength.
    toUtf16(found->pw_name, name, *nameSize);
    name[nameLength] = u'\0';
    domain[0] = u'\0';
    *nameSize = nameLength;
    *domainSize = 0;
    if (use) {
        *use = SidTypeUser;
    }
    return 1;
}

void overrideTokenUser(const uint32_t* uid)
{
    // Passing null clears the override. The change affects only tokens opened afterwards.
    g_overrideUser = uid != nullptr;
    g_overriddenUid = uid ? static_cast<uid_t>(*uid) : 0;
}

} // namespace platform
