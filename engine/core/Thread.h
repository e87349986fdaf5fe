// The base of objects that run a body of their own on a thread.
#pragma once

#include "platform/system/HandleValues.h"

#include <cstdint>

namespace velmara {

// The owner must end the thread before destroying the object: the
// destructor neither stops nor waits for it.
class Thread {
public:
    Thread();
    virtual ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // The body of the thread.
    virtual void run() = 0;

    // True when the thread was created.
    bool start();

    // The entry of every thread: runs the object's body.
    static uint32_t threadEntry(void* object);

protected:
    platform::HANDLE m_handle;
};

} // namespace velmara
