// libFuzzer target: the WEBP image reader over arbitrary file bytes, from
// the header check to the pixels in an exactly sized level.
#include "engine/video/WEBPImageReader.h"
#include "tests/fuzz/FuzzImageReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static velmara::video::WEBPImageReader reader;
    velmara::test::fuzzImageReader(reader, "fuzz.webp", data, size);
    return 0;
}
