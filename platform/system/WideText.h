// UTF-16 <-> UTF-8 conversion for the layer's own use at the POSIX calls.
#pragma once

#include <string>

namespace platform {

// Converts a terminated UTF-16 text to UTF-8, combining surrogate pairs.
// False for a null text or a lone surrogate.
bool wideToNative(const char16_t* text, std::string& out);

// Converts UTF-8 to UTF-16 (pairs for characters above U+FFFF). False for
// malformed UTF-8.
bool nativeToWide(const std::string& text, std::u16string& out);

// Copies text with its terminator into buffer of size units; false, and
// nothing written, when it does not fit.
bool copyWide(const std::u16string& text, char16_t* buffer, size_t size);

} // namespace platform
