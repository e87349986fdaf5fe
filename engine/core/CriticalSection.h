// The engine's lock: a critical section with spin count 4000.
#pragma once

#include "platform/system/Threads.h"

namespace velmara {

// Set up with init and torn down with destroy by its owner; the thread
// that holds it may enter it again.
class CriticalSection {
public:
    static constexpr uint32_t kSpinCount = 4000;

    void init();
    void enter();
    void leave();
    void destroy();

private:
    platform::CRITICAL_SECTION m_section{};
};

} // namespace velmara
