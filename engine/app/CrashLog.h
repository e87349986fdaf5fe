// Bounded formatting for crash texts, safe to use while a crash is handled.
#pragma once

#include <cstdarg>

namespace velmara::app::crashlog {

// Formats into buffer, cut to size - 1 bytes and always terminated when
// size > 0. Returns the length written.
unsigned printf(char* buffer, unsigned size, const char* format, ...) __attribute__((format(printf, 3, 4)));
unsigned vprintf(char* buffer, unsigned size, const char* format, va_list arguments);

// Appends text to the terminated text in buffer, cut to the room left.
// Returns the new length.
unsigned append(char* buffer, unsigned size, const char* text);

} // namespace velmara::app::crashlog
