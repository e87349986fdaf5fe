// Feeds arbitrary bytes to the text helpers: UTF conversion both ways, UTF-8
// length, digit grouping and placeholder filling in both text types. The
// sanitizers catch any read or write outside the buffers.
#include "engine/core/FixedString.h"
#include "engine/core/String.h"
#include "engine/core/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size terminated copy, so that any read past the text is seen.
    auto text = std::make_unique<char[]>(size + 1);
    std::memcpy(text.get(), data, size);
    text[size] = 0;
    const char* t = text.get();
    unsigned choice = size > 0 ? data[0] : 0;

    velmara::utf8Length(t);
    char16_t wide[64];
    char16_t* wideEnd = velmara::utf8ToWide(wide, 1 + choice % 64, t);
    char narrow[64];
    velmara::wideToUtf8(narrow, 1 + (choice >> 2) % 64, wide);
    if (velmara::wideLength(wide) != static_cast<unsigned>(wideEnd - wide))
        __builtin_trap();

    char grouped[35] = {};
    std::strncpy(grouped, t, 34);
    if (choice & 1)
        velmara::groupDigits(grouped, "\xE2\x80\xAF");
    else
        velmara::groupIntegerDigits(grouped, ",");

    velmara::String s(t);
    s.arg(s.c_str() + (s.length() > 0 ? choice % s.length() : 0), choice % 8, '0');
    s.append(s);
    s.replace(choice % 7, choice % 5, s.c_str() + s.length() / 2);
    s.erase(choice % 3, choice % 11);
    s.find(t, choice % 4);

    velmara::FixedString<32> f;
    f.assign(t);
    f.arg(t, choice % 40, '.');
    f.argInt(static_cast<int>(choice) - 128);
    f.replace(choice % 9, choice % 6, f.c_str() + f.length() / 2);
    f.replaceFill(choice % 5, choice % 4, '#', choice % 33);

    // Both texts keep their recorded length in step with their terminator.
    if (std::strlen(s.c_str()) != s.length() || std::strlen(f.c_str()) != f.length() || f.length() >= 32)
        __builtin_trap();
    return 0;
}
