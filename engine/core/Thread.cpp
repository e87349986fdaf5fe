// Threads over the system layer.
#include "engine/core/Thread.h"

#include "platform/system/Threads.h"

namespace velmara {

Thread::Thread() : m_handle(platform::INVALID_HANDLE_VALUE) {}

Thread::~Thread()
{
    // Closing the handle neither stops nor waits for the thread.
    if (m_handle != platform::INVALID_HANDLE_VALUE)
        platform::CloseHandle(m_handle);
}

bool Thread::start()
{
    // The object itself is the thread's argument, so it must outlive run.
    platform::HANDLE handle = platform::CreateThread(nullptr, 0, threadEntry, this, 0, nullptr);
    // On failure m_handle keeps its old value.
    if (!handle)
        return false;
    m_handle = handle;
    return true;
}

uint32_t Thread::threadEntry(void* object)
{
    if (object)
        static_cast<Thread*>(object)->run();
    return 0;
}

} // namespace velmara
