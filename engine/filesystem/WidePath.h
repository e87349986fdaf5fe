// Conversion of engine paths to the UTF-16 form of the system calls.
#pragma once

#include "platform/system/Files.h"

namespace velmara::filesystem {

// UTF-8 to UTF-16 into a buffer of MAX_PATH units. False, with an empty
// buffer, when the path does not fit: a cut path could name another file.
bool toWidePath(const char* text, char16_t* buffer);

// UTF-16 to UTF-8; false when the text does not fit size bytes.
bool toNarrowPath(const char16_t* text, char* buffer, unsigned size);

} // namespace velmara::filesystem
