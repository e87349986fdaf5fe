// Free text helpers: number conversion, digit grouping, UTF conversion, compares.
#pragma once

#include <cstddef>

namespace velmara {

class String;

// The digits of every number-to-text routine.
extern const char g_digits[37];

char* toDecimalText(unsigned value, char* buffer);
char* uintToText(char* buffer, unsigned value);
char* intToText(char* buffer, unsigned size, int value);
char* toSignedDecimalText(int value, unsigned bufferSize, char* buffer);
char* reverseString(char* text, unsigned length);

bool groupDigits(char* text, const char* separator);
bool groupDigitsBounded(char* text, unsigned bufferSize, const char* separator);
bool groupIntegerDigits(char* text, const char* separator);

// Position of the lowest-numbered marker (%1, %2 ...) in the first length
// characters of text, -1 if none; markerLength receives '%' plus its digits.
int findPlaceholder(const char* text, unsigned length, unsigned* markerLength);

unsigned utf8Length(const char* text);
char16_t* utf8ToWide(char16_t* buffer, unsigned count, const char* text);
char16_t* utf8ToWide(char16_t* buffer, unsigned count, const String& text);
char* wideToUtf8(char* buffer, unsigned size, const char16_t* text);
unsigned wideLength(const char16_t* text);

bool isSameText(const char* a, const char* b);
bool isDifferentText(const char* a, const char* b);

} // namespace velmara
