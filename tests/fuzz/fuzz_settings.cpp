// Feeds arbitrary bytes to the balance loader as the text of "settings.xml"
// (the start-up reads the file whole and hands its bytes over).
#include "game/app/Settings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ruvo::Settings::loadText(reinterpret_cast<const char*>(data), size);
    return 0;
}
