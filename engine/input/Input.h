// The input module: starts the keyboard, mouse and touch-screen drivers on
// the main window and advances their per-frame state.
#pragma once

#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "platform/window/Win32Types.h"

#include <cstdint>

namespace velmara::input {

// Which optional drivers exist; the keyboard always does.
constexpr uint32_t FLAG_MOUSE = 1;
constexpr uint32_t FLAG_TOUCHSCREEN = 2;
extern uint32_t g_flags;

// The drivers to use; a null driver means the window-message driver is made.
struct InitParams {
    keyboard::Driver* keyboardDriver;
    mouse::Driver* mouseDriver;
    touchscreen::Driver* touchscreenDriver;
    platform::HWND window;
};

// The keyboard each time; the mouse and the touch screen only the first
// time. A touch screen that cannot be used is replaced by the stub.
bool initialize(const InitParams& params);

// Ends the frame: applies the key events to the key array and empties this
// frame's lists. Called after the screens have read them.
void update(float frameTime);

// Releases the drivers; the flags keep their bits.
void shutdown();

} // namespace velmara::input
