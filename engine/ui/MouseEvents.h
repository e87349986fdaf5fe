// The left-button events of the frame's mouse queue as the controls take
// them.
#pragma once

#include <cstdint>

namespace velmara::ui {

constexpr uint8_t LEFT_PRESS = 0x10;
constexpr uint8_t LEFT_RELEASE = 0x00;

// Removes one queued event of that code, so that no later widget and not
// the level acts on it; false when none is queued.
bool takeButtonEvent(uint8_t code);

} // namespace velmara::ui
