// The state of the keyboard's keys as the system sees it.
#pragma once

#include "platform/window/Win32Types.h"

#include <cstdint>

namespace platform {

// Bit 15 set while the key is down; bit 0 set while a lock key (Caps Lock,
// Num Lock) is toggled on. Known for the modifier and lock keys; other keys
// read as up.
int16_t GetKeyState(int virtualKey);
int16_t GetAsyncKeyState(int virtualKey);

} // namespace platform
