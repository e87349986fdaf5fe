// pthread-backed thread handles and recursive-mutex critical sections.
#include "platform/system/Threads.h"

#include "platform/system/LastError.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

namespace platform {

namespace {

// Enter, TryEnter, Leave and Delete act only when a section's initialised field holds this value.
// Initialisation sets it and deletion clears it.
constexpr uint32_t kInitialisedMark = 0x43534543;  // "CSEC"

// The state a thread handle points to. Joined once waited on, so closing
// the handle afterwards needs no detach.
class ThreadObject : public KernelObject {
public:
    // A thread that was never joined is detached, so its resources are released when it ends even
    // though nobody waits for it.
    ~ThreadObject() override
    {
        if (!joined)
            pthread_detach(thread);
    }

    pthread_t thread{};
    bool joined = false;
    DWORD exitCode = 0;
};

// A heap copy of the start arguments handed to the new thread. The trampoline owns and frees it;
// CreateThread frees it only when the thread could not be created.
struct StartInfo {
    LPTHREAD_START_ROUTINE routine;
    void* parameter;
};

void* threadTrampoline(void* argument)
{
    // The record is copied before it is deleted, so it can be freed at once.
    StartInfo info = *static_cast<StartInfo*>(argument);
    delete static_cast<StartInfo*>(argument);
    // The handle may be closed while the thread still runs, so the exit
    // code travels through pthread_join rather than through the handle.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(info.routine(info.parameter)));
}

ThreadObject* toThread(HANDLE handle)
{
    // A handle to another kind of kernel object fails the cast and is reported as
    // ERROR_INVALID_HANDLE.
    auto* object = dynamic_cast<ThreadObject*>(KernelObject::fromHandle(handle));
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

} // namespace

HANDLE CreateThread(void*, size_t stackSize, LPTHREAD_START_ROUTINE routine, void* parameter, DWORD creationFlags,
                    DWORD* threadId)
{
    // Only creationFlags 0 is accepted, so a thread cannot start suspended.
    if (!routine || creationFlags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* object = new (std::nothrow) ThreadObject;
    auto* info = new (std::nothrow) StartInfo{routine, parameter};
    if (!object || !info) {
        delete object;
        delete info;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Zero keeps the default stack size. A request below PTHREAD_STACK_MIN is raised to that
    // minimum.
    if (stackSize != 0) {
        size_t minimum = static_cast<size_t>(PTHREAD_STACK_MIN);
        pthread_attr_setstacksize(&attributes, stackSize < minimum ? minimum : stackSize);
    }
    int error = pthread_create(&object->thread, &attributes, threadTrampoline, info);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        delete info;
        object->joined = true;  // nothing to detach
        delete object;
        // EAGAIN is reported as out of memory. Every other code is translated from errno.
        SetLastError(error == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : errorFromErrno(error));
        return nullptr;
    }
    if (threadId) {
        // Numbers count up from 1 across all threads and are not the pthread id. The counter is
        // atomic so that threads created concurrently get distinct numbers.
        static std::atomic<DWORD> s_nextId{1};
        *threadId = s_nextId++;
    }
    // The handle is the object's KernelObject pointer, which toThread turns back into the object.
    return static_cast<KernelObject*>(object);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    ThreadObject* object = toThread(handle);
    // A thread can be joined only once, so after a successful wait any further wait on the handle
    // fails.
    if (!object || object->joined) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    void* result = nullptr;
    // Any finite timeout, 0 included, only polls. pthread_tryjoin_np returns at once, so a running
    // thread gives WAIT_TIMEOUT without any waiting.
    if (milliseconds != INFINITE) {
        if (pthread_tryjoin_np(object->thread, &result) != 0)
            return WAIT_TIMEOUT;
    } else if (pthread_join(object->thread, &result) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    object->joined = true;
    // The trampoline returned the routine's DWORD as a pointer-sized value, and narrowing it
    // restores the exit code.
    object->exitCode = static_cast<DWORD>(reinterpret_cast<uintptr_t>(result));
    return WAIT_OBJECT_0;
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode)
{
    ThreadObject* object = toThread(handle);
    // The exit code is known only after a successful wait has joined the thread.
    if (!object || !exitCode || !object->joined) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    *exitCode = object->exitCode;
    return 1;
}

BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION* section, DWORD spinCount)
{
    if (!section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // The mutex is recursive, so the owning thread may enter again, and each entry needs its own
    // leave.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    int error = pthread_mutex_init(&section->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    // Any failure to create the mutex is reported as out of memory, with the mark cleared.
    if (error != 0) {
        section->initialised = 0;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    section->spinCount = spinCount;
    section->initialised = kInitialisedMark;
    return 1;
}

void EnterCriticalSection(CRITICAL_SECTION* section)
{
    if (section && section->initialised == kInitialisedMark)
        pthread_mutex_lock(&section->mutex);
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section)
{
    if (!section || section->initialised != kInitialisedMark)
        return 0;
    // Returns nonzero when the lock was taken, including a nested entry by the thread that already
    // owns it.
    return pthread_mutex_trylock(&section->mutex) == 0 ? 1 : 0;
}

void LeaveCriticalSection(CRITICAL_SECTION* section)
{
    if (section && section->initialised == kInitialisedMark)
        pthread_mutex_unlock(&section->mutex);
}

void DeleteCriticalSection(CRITICAL_SECTION* section)
{
    if (section && section->initialised == kInitialisedMark) {
        pthread_mutex_destroy(&section->mutex);
        // Clearing the mark makes later calls on the section do nothing until it is initialised
        // again.
        section->initialised = 0;
    }
}

} // namespace platform
