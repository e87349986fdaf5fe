// The single-instance guard over per-process named mutexes, and the lock
// of a folder over a lock file in it.
#include "engine/app/SingleInstance.h"

#include "engine/core/Text.h"
#include "engine/filesystem/SystemFolders.h"
#include "engine/filesystem/WidePath.h"
#include "platform/system/Files.h"
#include "platform/system/Handle.h"
#include "platform/system/LastError.h"
#include "platform/system/Mutex.h"
#include "platform/system/Process.h"
#include "platform/system/ProcessSnapshot.h"

#include <cstdio>
#include <cstdlib>

namespace velmara::app {

namespace {

// The application name takes at most 260 units; the "_0x%08X" suffix has a
// 16-unit field of its own behind it, so the name never overflows.
constexpr unsigned kNameUnits = 260;
constexpr unsigned kSuffixUnits = 16;

struct MutexName {
    char16_t text[kNameUnits + kSuffixUnits];
};

// Writes name + "_0x%08X" of pid into out.
void formatMutexName(const char16_t* name, uint32_t pid, MutexName* out)
{
    unsigned length = 0;
    // The copy stops at the name's terminator or after 259 units, so a long name is cut instead of
    // reaching the suffix's field.
    while (name[length] && length < kNameUnits - 1) {
        out->text[length] = name[length];
        ++length;
    }
    char suffix[kSuffixUnits];
    int written = std::snprintf(suffix, sizeof(suffix), "_0x%08X", pid);
    // The loop is capped at the 15 units the buffer holds; for a 32-bit pid the suffix is always
    // 11 units, e.g. "Game" and pid 6699 give "Game_0x00001A2B".
    for (int i = 0; i < written && i < static_cast<int>(kSuffixUnits) - 1; ++i)
        out->text[length++] = static_cast<char16_t>(suffix[i]);
    out->text[length] = u'\0';
}

// The holder's process id in its lock file: ten digits, blank-padded, and
// a line end, so that a shorter id overwrites a longer one whole.
constexpr unsigned kPidBytes = 11;

void writeHolderPid(platform::HANDLE file)
{
    char text[kPidBytes + 1];
    // Every 32-bit id fits the ten-digit field: pid 1234 becomes six blanks, "1234" and a newline;
    // the write happens only when the seek reports offset 0.
    std::snprintf(text, sizeof(text), "%10u\n", static_cast<unsigned>(platform::GetCurrentProcessId()));
    platform::DWORD written = 0;
    if (platform::SetFilePointer(file, 0, nullptr, platform::FILE_BEGIN) == 0)
        platform::WriteFile(file, text, kPidBytes, &written, nullptr);
}

uint32_t readHolderPid(platform::HANDLE file)
{
    // Zeroed one byte past the field so the text always ends; strtoul skips the padding blanks,
    // and an empty or unreadable file gives 0.
    char text[kPidBytes + 1] = {};
    platform::DWORD read = 0;
    if (!platform::ReadFile(file, text, kPidBytes, &read, nullptr))
        return 0;
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

} // namespace

platform::BOOL nextProcess(platform::HANDLE snapshot, platform::PROCESSENTRY32* entry)
{
    platform::BOOL more = platform::Process32Next(snapshot, entry);
    while (more && entry->th32ProcessID == 0)
        more = platform::Process32Next(snapshot, entry);
    return more;
}

uint32_t findRunningInstance(const char16_t* wideName)
{
    platform::HANDLE snapshot = platform::CreateToolhelp32Snapshot(platform::TH32CS_SNAPPROCESS, 0);
    if (!snapshot)
        return 0;
    uint32_t found = 0;
    platform::PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    platform::BOOL more = platform::Process32First(snapshot, &entry);
    // The first entry gets the same pid 0 check that nextProcess applies to the rest.
    if (more && entry.th32ProcessID == 0)
        more = nextProcess(snapshot, &entry);
    while (more) {
        MutexName name;
        formatMutexName(wideName, entry.th32ProcessID, &name);
        // Only the mutex's existence matters, so its handle is closed at once and the scan stops
        // at the first match.
        platform::HANDLE mutex = platform::OpenMutexW(platform::MUTEX_ALL_ACCESS, 0, name.text);
        if (mutex) {
            platform::CloseHandle(mutex);
            found = entry.th32ProcessID;
            break;
        }
        more = nextProcess(snapshot, &entry);
    }
    platform::CloseHandle(snapshot);
    return found;
}

SingleInstance ensureSingleInstance(const String& appName)
{
    SingleInstance result;
    if (appName.empty())
        return result;
    char16_t wideName[kNameUnits];
    utf8ToWide(wideName, kNameUnits, appName.c_str());
    // The search runs before this process makes its own mutex, so it never finds itself.
    result.otherPid = findRunningInstance(wideName);
    if (result.otherPid != 0)
        return result;
    MutexName name;
    formatMutexName(wideName, platform::GetCurrentProcessId(), &name);
    // The calling thread owns the new mutex from its creation.
    result.mutex = platform::CreateMutexW(nullptr, 1, name.text);
    return result;
}

FolderLock lockFolder(const String& folder, const char* fileName)
{
    FolderLock result;
    String path(folder);
    path.append(fileName);
    char16_t widePath[platform::MAX_PATH];
    if (!filesystem::createDirectoriesOf(folder) || !filesystem::toWidePath(path.c_str(), widePath))
        return result;
    // Share mode 0 admits no other handle to the file while this one is open; OPEN_ALWAYS creates
    // the file when missing.
    platform::HANDLE file =
        platform::CreateFileW(widePath, platform::GENERIC_READ | platform::GENERIC_WRITE, 0, nullptr,
                              platform::OPEN_ALWAYS, platform::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == platform::INVALID_HANDLE_VALUE)
        return result;
    // Exclusive lock of byte 0, failing at once instead of waiting; on success the handle stays
    // open in the result, which keeps the lock held.
    if (platform::LockFileEx(file, platform::LOCKFILE_EXCLUSIVE_LOCK | platform::LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                             nullptr)) {
        writeHolderPid(file);
        result.file = file;
        return result;
    }
    // Only a lock violation counts as busy; any other failure closes the file, leaving it neither
    // held nor busy.
    if (platform::GetLastError() == platform::ERROR_LOCK_VIOLATION) {
        result.busy = true;
        result.holderPid = readHolderPid(file);
    }
    platform::CloseHandle(file);
    return result;
}

} // namespace velmara::app
