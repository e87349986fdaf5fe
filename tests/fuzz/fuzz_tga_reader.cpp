// libFuzzer target: the TGA image reader over arbitrary file bytes, from
// the header check to the pixels in an exactly sized level.
#include "engine/video/TGAImageReader.h"
#include "tests/fuzz/FuzzImageReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static velmara::video::TGAImageReader reader;
    velmara::test::fuzzImageReader(reader, "fuzz.tga", data, size);
    return 0;
}
