// Free text helpers: number conversion, digit grouping, placeholders, UTF conversion, compares.
#include "engine/core/Text.h"

#include "engine/core/String.h"

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

namespace velmara {

const char g_digits[37] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

namespace {

// Writes the digits of value least significant first, then turns them round.
char* writeDigits(char* buffer, unsigned value)
{
    char* p = buffer;
    do {
        *p++ = g_digits[value % 10];
        value /= 10;
    } while (value != 0);
    *p = 0;
    reverseString(buffer, static_cast<unsigned>(p - buffer));
    return buffer;
}

unsigned countDigits(unsigned value)
{
    unsigned n = 1;
    while (value >= 10) {
        value /= 10;
        ++n;
    }
    return n;
}

// Spreads the first digits characters of text apart from the right, one
// separator in front of each block of three; the text behind them must
// already have moved out of the way. groups is (digits - 1) / 3.
void spreadGroups(char* text, size_t digits, size_t groups, const char* separator, size_t s)
{
    size_t src = digits;
    size_t dst = digits + groups * s;
    for (size_t i = 0; i < groups; ++i) {
        src -= 3;
        dst -= 3;
        std::memmove(text + dst, text + src, 3);
        dst -= s;
        std::memcpy(text + dst, separator, s);
    }
}

size_t groupsOf(size_t digits)
{
    return digits == 0 ? 0 : (digits - 1) / 3;
}

} // namespace

char* toDecimalText(unsigned value, char* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    return writeDigits(buffer, value);
}

char* uintToText(char* buffer, unsigned value)
{
    return toDecimalText(value, buffer);
}

char* intToText(char* buffer, unsigned size, int value)
{
    if (buffer == nullptr || size == 0)
        return nullptr;
    // The magnitude in unsigned arithmetic, so that INT_MIN has one too.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    unsigned needed = countDigits(magnitude) + (value < 0 ? 1u : 0u);
    // A number cut to its low digits or without its sign reads as another
    // number; the empty text tells the caller it did not fit.
    if (needed > size - 1) {
        buffer[0] = 0;
        return buffer;
    }
    char* p = buffer;
    do {
        *p++ = g_digits[magnitude % 10];
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *p++ = '-';
    *p = 0;
    reverseString(buffer, static_cast<unsigned>(p - buffer));
    return buffer;
}

char* toSignedDecimalText(int value, unsigned bufferSize, char* buffer)
{
    return intToText(buffer, bufferSize, value);
}

char* reverseString(char* text, unsigned length)
{
    if (text == nullptr)
        return nullptr;
    size_t n = length == 0 ? std::strlen(text) : strnlen(text, length);
    for (size_t i = 0, j = n; i + 1 < j; ++i, --j)
        std::swap(text[i], text[j - 1]);
    return text;
}

bool groupDigits(char* text, const char* separator)
{
    return groupDigitsBounded(text, 35, separator);
}

bool groupDigitsBounded(char* text, unsigned bufferSize, const char* separator)
{
    if (text == nullptr || separator == nullptr)
        return false;
    size_t n = std::strlen(text);
    size_t s = std::strlen(separator);
    bool negative = text[0] == '-';
    size_t d = negative ? n - 1 : n;
    size_t g = groupsOf(d);
    if (n + g * s >= bufferSize)
        return false;
    char* digits = negative ? text + 1 : text;
    digits[d + g * s] = 0;
    spreadGroups(digits, d, g, separator, s);
    return true;
}

bool groupIntegerDigits(char* text, const char* separator)
{
    if (text == nullptr || separator == nullptr)
        return false;
    char* p = text;
    size_t limit = 35;
    if (*p == '-') {
        ++p;
        limit = 34;
    }
    size_t digits = 0;
    while (p[digits] >= '0' && p[digits] <= '9')
        ++digits;
    size_t rest = std::strlen(p);
    size_t s = std::strlen(separator);
    size_t g = groupsOf(digits);
    if (rest + g * s >= limit)
        return false;
    // The fraction or unit behind the digits moves first, terminator included.
    std::memmove(p + digits + g * s, p + digits, rest - digits + 1);
    spreadGroups(p, digits, g, separator, s);
    return true;
}

int findPlaceholder(const char* text, unsigned length, unsigned* markerLength)
{
    if (text == nullptr || length < 2)
        return -1;
    int best = -1;
    unsigned long bestNumber = 0;
    unsigned bestLength = 0;
    for (unsigned i = 0; i + 1 < length; ++i) {
        if (text[i] != '%')
            continue;
        // Digits must follow the '%' at once: "50% 3" or "%-1" hold no marker.
        unsigned long number = 0;
        unsigned j = i + 1;
        while (j < length && text[j] >= '0' && text[j] <= '9') {
            unsigned digit = static_cast<unsigned>(text[j] - '0');
            number = number > (ULONG_MAX - digit) / 10 ? ULONG_MAX : number * 10 + digit;
            ++j;
        }
        if (number == 0)
            continue;
        if (best < 0 || number < bestNumber) {
            best = static_cast<int>(i);
            bestNumber = number;
            bestLength = j - i;
        }
    }
    if (best >= 0 && markerLength != nullptr)
        *markerLength = bestLength;
    return best;
}

namespace {

// Sequence length by lead byte; a stray continuation byte has the step 0.
constexpr std::array<uint8_t, 256> kUtf8Steps = [] {
    std::array<uint8_t, 256> steps{};
    for (unsigned b = 0; b < 256; ++b) {
        if (b < 0x80)
            steps[b] = 1;
        else if (b < 0xC0)
            steps[b] = 0;
        else if (b < 0xE0)
            steps[b] = 2;
        else if (b < 0xF0)
            steps[b] = 3;
        else if (b < 0xF8)
            steps[b] = 4;
        else if (b < 0xFC)
            steps[b] = 5;
        else if (b < 0xFE)
            steps[b] = 6;
        else if (b == 0xFE)
            steps[b] = 7;
        else
            steps[b] = 8;
    }
    return steps;
}();

constexpr char16_t kReplacement = 0xFFFD;

// Decodes the sequence at p. A missing or foreign continuation byte, an
// over-long form or a lead byte of no sequence gives the replacement
// character; used never covers a byte that is not part of the sequence, so
// the terminator is never stepped over.
uint32_t decodeUtf8(const unsigned char* p, unsigned* used)
{
    unsigned k = static_cast<unsigned>(std::countl_one(p[0]));
    if (k < 2 || k > 4) {
        *used = 1;
        return kReplacement;
    }
    uint32_t value = p[0] & (0x7Fu >> k);
    for (unsigned i = 1; i < k; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            *used = i;
            return kReplacement;
        }
        value = value * 64 + (p[i] & 0x3F);
    }
    *used = k;
    static const uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[k] || value > 0x10FFFF)
        return kReplacement;
    return value;
}

} // namespace

unsigned utf8Length(const char* text)
{
    if (text == nullptr)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    unsigned count = 0;
    while (*p != 0) {
        unsigned step = kUtf8Steps[*p];
        // A stray continuation byte counts as one character of its own.
        if (step == 0)
            step = 1;
        ++count;
        // A sequence cut short by the end of the text ends at the terminator.
        for (unsigned i = 0; i < step && *p != 0; ++i)
            ++p;
    }
    return count;
}

char16_t* utf8ToWide(char16_t* buffer, unsigned count, const char* text)
{
    if (buffer == nullptr || count == 0)
        return nullptr;
    char16_t* out = buffer;
    char16_t* const last = buffer + count - 1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p != 0 && out < last) {
        if (*p < 0x80) {
            *out++ = *p++;
            continue;
        }
        unsigned used = 0;
        uint32_t value = decodeUtf8(p, &used);
        if (value > 0xFFFF) {
            // Characters beyond the 16-bit range travel as a surrogate pair,
            // never split by the end of the buffer.
            if (last - out < 2)
                break;
            value -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (value >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(value);
        }
        p += used;
    }
    *out = 0;
    return out;
}

char16_t* utf8ToWide(char16_t* buffer, unsigned count, const String& text)
{
    return utf8ToWide(buffer, count, text.c_str());
}

char* wideToUtf8(char* buffer, unsigned size, const char16_t* text)
{
    if (buffer == nullptr || size == 0)
        return nullptr;
    unsigned char* out = reinterpret_cast<unsigned char*>(buffer);
    unsigned char* const last = out + size - 1;
    for (const char16_t* p = text; p != nullptr && *p != 0; ++p) {
        unsigned unit = *p;
        // A unit whose bytes would not all fit ends the conversion there.
        if (unit < 0x80) {
            if (last - out < 1)
                break;
            *out++ = static_cast<unsigned char>(unit);
        } else if (unit <= 0x7FF) {
            if (last - out < 2)
                break;
            *out++ = static_cast<unsigned char>(0xC0 | (unit >> 6));
            *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        } else {
            if (last - out < 3)
                break;
            *out++ = static_cast<unsigned char>(0xE0 | (unit >> 12));
            *out++ = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        }
    }
    *out = 0;
    return reinterpret_cast<char*>(out);
}

unsigned wideLength(const char16_t* text)
{
    unsigned n = 0;
    if (text != nullptr)
        while (text[n] != 0)
            ++n;
    return n;
}

bool isSameText(const char* a, const char* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return std::strcmp(a, b) == 0;
}

bool isDifferentText(const char* a, const char* b)
{
    return !isSameText(a, b);
}

} // namespace velmara
