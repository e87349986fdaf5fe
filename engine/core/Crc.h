// The two checksums of the engine: CRC-32 for names and records, CRC-16
// for the 24-byte profile record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmara {

// The reflected CRC-32 of zlib and PNG; 0 for length 0.
uint32_t crc32(size_t length, const void* bytes);

// The bucket of a name in a NameTable: the low 10 bits of its CRC-32.
unsigned hashName(const char* text);

// CRC-16/CCITT-FALSE (0x1021, start 0xFFFF, no final complement) over
// exactly 24 bytes.
uint16_t crc16Record24(const void* bytes);

} // namespace velmara
