// Feeds arbitrary bytes to the emitter loader as the binary form of an
// ".emt" file (its four magic bytes in front), then runs the loaded emitter
// (tests/fuzz/FuzzEmitter.h).
#include "tests/fuzz/FuzzEmitter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes = {0x00, 0x65, 0x6D, 0x74};
    bytes.insert(bytes.end(), data, data + size);
    velmara::test::fuzzEmitter(std::move(bytes));
    return 0;
}
