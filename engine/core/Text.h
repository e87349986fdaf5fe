// Free text helpers: number conversion, digit grouping, placeholders, UTF conversion, compares.
#pragma once

#include <cstddef>

namespace velmara {

class String;

// The digits of every number-to-text routine.
extern const char g_digits[37];

// Decimal digits of value, terminated; the buffer needs 11 bytes. Null for a null buffer.
char* toDecimalText(unsigned value, char* buffer);
char* uintToText(char* buffer, unsigned value);
// Signed decimal in a buffer of size bytes; null for a null buffer or size 0.
// A number that does not fit whole, sign included, gives the empty text.
char* intToText(char* buffer, unsigned size, int value);
char* toSignedDecimalText(int value, unsigned bufferSize, char* buffer);
// Reverses the first length characters in place (0: the whole text).
char* reverseString(char* text, unsigned length);

// Separators between blocks of three digits, from the right. A result that
// would not fit in the buffer (35 bytes, or bufferSize) leaves the text
// unchanged and gives false.
bool groupDigits(char* text, const char* separator);
bool groupDigitsBounded(char* text, unsigned bufferSize, const char* separator);
// The same for the leading digits only, so a fraction or unit behind them stays.
bool groupIntegerDigits(char* text, const char* separator);

// Position of the lowest-numbered marker (%1, %2 ...) in the first length
// characters of text, -1 if none; markerLength receives '%' plus its digits.
int findPlaceholder(const char* text, unsigned length, unsigned* markerLength);

// Characters of a UTF-8 text, counted by lead byte.
unsigned utf8Length(const char* text);
// UTF-8 into at most count - 1 UTF-16 units and a terminator; returns the
// terminator's position, null for a null buffer or count 0. Broken sequences
// give U+FFFD; characters beyond U+FFFF give a surrogate pair.
char16_t* utf8ToWide(char16_t* buffer, unsigned count, const char* text);
char16_t* utf8ToWide(char16_t* buffer, unsigned count, const String& text);
// UTF-16 units into at most size - 1 bytes and a terminator, one to three
// bytes a unit; a unit that would not fit whole ends the text there.
char* wideToUtf8(char* buffer, unsigned size, const char16_t* text);
unsigned wideLength(const char16_t* text);

// Byte-wise equality; the same pointer is equal at once.
bool isSameText(const char* a, const char* b);
bool isDifferentText(const char* a, const char* b);

} // namespace velmara
