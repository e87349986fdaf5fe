// The guard that keeps a second copy of the program from starting, or from
// running on the folder of the first one's saves.
#pragma once

#include "engine/core/String.h"
#include "platform/system/SystemTypes.h"

#include <cstdint>

namespace platform {
struct PROCESSENTRY32;
}

namespace velmara::app {

// What the guard found: the mutex this process now owns, or the process id
// of the instance that already runs.
struct SingleInstance {
    platform::HANDLE mutex = nullptr;  // null when another instance runs or the name is empty
    uint32_t otherPid = 0;             // the running instance that was found, else 0
};

// Each running instance owns the mutex "<appName>_0x<its pid>"; a starting
// one looks for such a mutex of any running process before making its own.
SingleInstance ensureSingleInstance(const String& appName);

// What the lock of a folder found.
struct FolderLock {
    platform::HANDLE file = nullptr;  // the lock file, open while this process holds it
    bool busy = false;                // another process holds it
    uint32_t holderPid = 0;           // that process, as the lock file names it; 0 when unknown
};

// Instances that do not see each other's mutexes (each with a runtime
// folder of its own: two logins, su, a home shared by two machines) may
// still share the folder of their saves. Each running instance holds the
// lock file "<folder><fileName>", with its process id written in it, for
// as long as it runs; the folder is made when missing. Neither held nor
// busy when the file cannot be made or locked: nothing guards the folder.
FolderLock lockFolder(const String& folder, const char* fileName);

// The id of a running process that owns the mutex wideName + "_0x<pid>",
// or 0 when none does.
uint32_t findRunningInstance(const char16_t* wideName);

// Process32Next that passes over entries whose process id is 0.
platform::BOOL nextProcess(platform::HANDLE snapshot, platform::PROCESSENTRY32* entry);

} // namespace velmara::app
