// Threads and critical sections over pthreads.
#pragma once

#include "platform/system/Handle.h"
#include "platform/system/HandleValues.h"

#include <cstddef>

#include <pthread.h>

namespace platform {

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Starts routine(parameter) on a new thread. The security attributes are
// ignored; a stack size of 0 takes the default; only creation flags 0 are
// supported. Returns null on failure (the last error tells why).
HANDLE CreateThread(void* security, size_t stackSize, LPTHREAD_START_ROUTINE routine, void* parameter,
                    DWORD creationFlags, DWORD* threadId);

// Waits for a thread handle to end. Only INFINITE and 0 are supported as
// timeouts; a thread handle can be waited on once to completion.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// The exit code of a finished thread; false while it runs or for a bad handle.
BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode);

// A lock that its owning thread may enter again (a recursive mutex). The
// spin count is kept but not used.
struct CRITICAL_SECTION {
    pthread_mutex_t mutex;
    DWORD spinCount;
    uint32_t initialised;  // kInitialisedMark once set up
};

BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION* section, DWORD spinCount);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

} // namespace platform
