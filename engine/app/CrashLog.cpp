// vsnprintf does not allocate for the plain conversions the crash texts use.
#include "engine/app/CrashLog.h"

#include <cstdio>
#include <cstring>

namespace velmara::app::crashlog {

unsigned printf(char* buffer, unsigned size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // This calls crashlog::vprintf from this namespace, not std::vprintf.
    const unsigned length = vprintf(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

unsigned vprintf(char* buffer, unsigned size, const char* format, va_list arguments)
{
    if (!buffer || size == 0) {
        return 0;
    }
    // vsnprintf returns the length it wanted, so the result is capped at size - 1: with size 8 and
    // a 10-character result, 7 characters are kept and 7 is returned.
    const int wanted = std::vsnprintf(buffer, size, format, arguments);
    // On an encoding error the buffer is left empty and the length is 0.
    if (wanted < 0) {
        buffer[0] = '\0';
        return 0;
    }
    return static_cast<unsigned>(wanted) < size ? static_cast<unsigned>(wanted) : size - 1;
}

unsigned append(char* buffer, unsigned size, const char* text)
{
    if (!buffer || size == 0) {
        return 0;
    }
    // The scan stops at size - 1, so an unterminated buffer counts as full and the terminator
    // write stays in bounds.
    unsigned length = static_cast<unsigned>(strnlen(buffer, size - 1));
    while (text && *text != '\0' && length + 1 < size) {
        buffer[length++] = *text++;
    }
    buffer[length] = '\0';
    return length;
}

} // namespace velmara::app::crashlog
