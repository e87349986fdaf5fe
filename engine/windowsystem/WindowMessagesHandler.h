// The receiver of window messages, and the records a message travels in.
#pragma once

#include "platform/window/Win32Types.h"

#include <cstdint>

namespace velmara::windowsystem {

// One handler call: the message (time and point are 0) and the result the
// window procedure returns when a handler took the message.
struct MessageCall {
    const platform::MSG* message;
    int32_t result;
};

// Anything that wants the messages of a window derives from this and
// registers itself for that window (registerMessagesHandler).
class WindowMessagesHandler {
public:
    // True when the message counts as handled; call.result is then returned.
    virtual bool handleMessage(MessageCall& call) = 0;
    virtual ~WindowMessagesHandler() = default;
};

} // namespace velmara::windowsystem
