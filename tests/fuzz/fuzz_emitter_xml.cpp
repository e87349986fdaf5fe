// Feeds arbitrary bytes to the emitter loader as the XML form of an ".emt"
// file, the form the data set ships, then runs the loaded emitter
// (tests/fuzz/FuzzEmitter.h). A first byte of 0 would pick the binary form,
// which fuzz_emitter covers.
#include "tests/fuzz/FuzzEmitter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || data[0] == 0)
        return 0;
    velmara::test::fuzzEmitter(std::vector<uint8_t>(data, data + size));
    return 0;
}
