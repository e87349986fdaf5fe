// Fractions in saved level files.
#include "game/level/FloatAttribute.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>

namespace ruvo {

void appendFloatAttribute(pugi::xml_node& node, const char* name, float value)
{
    // to_chars never consults the locale.
    char text[32];
    // The end passed to to_chars leaves one byte free, so the terminator written at result.ptr
    // stays inside the buffer.
    const auto result = std::to_chars(text, text + sizeof(text) - 1, double(value), std::chars_format::general, 6);
    *result.ptr = '\0';
    node.append_attribute(name).set_value(text);
}

void appendFloatPairAttribute(pugi::xml_node& node, const char* name, float x, float y)
{
    char text[96];
    char* const end = text + sizeof(text) - 1;
    auto result = std::to_chars(text, end, double(x), std::chars_format::fixed, 6);
    *result.ptr = ' ';
    result = std::to_chars(result.ptr + 1, end, double(y), std::chars_format::fixed, 6);
    *result.ptr = '\0';
    node.append_attribute(name).set_value(text);
}

float readFloat(const char*& text, float fallback)
{
    const char* start = text;
    while (*start == ' ' || *start == '\t' || *start == '\n' || *start == '\r')
        ++start;
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over here.
    if (*start == '+')
        ++start;
    float value = 0.0f;
    const auto result = std::from_chars(start, start + std::strlen(start), value);
    // On failure text is left where it was, even when blanks were skipped.
    if (result.ec != std::errc())
        return fallback;
    text = result.ptr;
    return value;
}

} // namespace ruvo
