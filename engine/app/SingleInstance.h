// The guard that keeps a second copy of the program from starting.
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

// The id of a running process that owns the mutex wideName + "_0x<pid>",
// or 0 when none does.
uint32_t findRunningInstance(const char16_t* wideName);

// Process32Next that passes over entries whose process id is 0.
platform::BOOL nextProcess(platform::HANDLE snapshot, platform::PROCESSENTRY32* entry);

} // namespace velmara::app
