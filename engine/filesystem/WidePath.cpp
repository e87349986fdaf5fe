// Path conversion at the system calls.
#include "engine/filesystem/WidePath.h"

#include "engine/core/Text.h"

#include <cstring>

namespace velmara::filesystem {

bool toWidePath(const char* text, char16_t* buffer)
{
    char16_t wide[platform::MAX_PATH + 1];
    buffer[0] = 0;
    if (!text || !utf8ToWide(wide, platform::MAX_PATH + 1, text))
        return false;
    unsigned length = wideLength(wide);
    if (length >= platform::MAX_PATH)
        return false;
    std::memcpy(buffer, wide, (length + 1) * sizeof(char16_t));
    return true;
}

bool toNarrowPath(const char16_t* text, char* buffer, unsigned size)
{
    if (!buffer || size == 0 || !text)
        return false;
    // The bytes the conversion needs (one to three a unit), so a text that
    // would be cut is refused rather than shortened.
    unsigned needed = 0;
    for (const char16_t* p = text; *p; ++p)
        needed += *p < 0x80 ? 1 : *p < 0x800 ? 2 : 3;
    buffer[0] = 0;
    if (needed + 1 > size)
        return false;
    return wideToUtf8(buffer, size, text) != nullptr;
}

} // namespace velmara::filesystem
