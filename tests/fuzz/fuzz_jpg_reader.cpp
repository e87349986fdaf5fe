// libFuzzer target: the JPG image reader over arbitrary file bytes, from
// the header check to the pixels in an exactly sized level.
#include "engine/video/JPGImageReader.h"
#include "tests/fuzz/FuzzImageReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static velmara::video::JPGImageReader reader;
    velmara::test::fuzzImageReader(reader, "fuzz.jpg", data, size);
    return 0;
}
