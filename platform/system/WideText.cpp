// UTF conversion of path texts crossing into POSIX and back.
#include "platform/system/WideText.h"

namespace platform {

bool wideToNative(const char16_t* text, std::string& out)
{
    out.clear();
    if (!text)
        return false;
    // Each UTF-16 unit, or surrogate pair, becomes one code point, which is written as 1 to 4
    // UTF-8 bytes.
    for (const char16_t* p = text; *p; ++p) {
        char32_t c = *p;
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate at the very end sees the terminator here, which is 0 and fails the
            // range test, so the read never passes the end.
            if (p[1] < 0xDC00 || p[1] > 0xDFFF)
                return false;
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and ++p then
            // skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            // On any false return, out keeps the bytes converted before the bad unit.
            return false;
        }
        // Example: U+00E9 takes the two-byte branch, giving 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 =
        // 0xA9.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return true;
}

bool nativeToWide(const std::string& text, std::u16string& out)
{
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        char32_t c;
        size_t extra;
        // The lead byte fixes how many continuation bytes follow; any other lead byte, such as a
        // stray continuation byte, fails.
        if (b < 0x80) {
            c = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, which must be below size, so a sequence
        // cut short fails without reading past the end.
        if (extra > 0 && i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (n & 0x3F);
        }
        i += extra + 1;
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        // Example: U+1F600 minus 0x10000 is 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 +
        // 0x200 = 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return true;
}

bool copyWide(const std::u16string& text, char16_t* buffer, size_t size)
{
    // size counts char16_t units including the terminator, so "ab" needs size 3, and size 0 always
    // fails.
    if (!buffer || text.size() + 1 > size)
        return false;
    // std::u16string::copy writes no terminator, hence the next line.
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    return true;
}

} // namespace platform
