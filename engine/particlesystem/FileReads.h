// Reading emitter files: bounded little-endian fields and XML attributes.
#pragma once

#include <cstdint>

namespace pugi {
class xml_node;
}

namespace velmara::filesystem {
class File;
}

namespace velmara::particlesystem {

// Reads exactly count bytes: false, with nothing promised about buffer, when
// the file has fewer left or the read fails (a short read at the end of a
// file counts as success for the file, not here).
bool readBytes(filesystem::File& file, void* buffer, uint32_t count);
bool readU8(filesystem::File& file, uint8_t& value);
bool readU32(filesystem::File& file, uint32_t& value);
bool readF32(filesystem::File& file, float& value);

uint32_t u32At(const uint8_t* bytes);
float f32At(const uint8_t* bytes);

// Decimal and base-10 unsigned attributes; the fallback when the attribute
// is missing or has no text. Unsigned texts beyond 32 bits, and negative
// ones, give the largest value.
float decimalAttribute(const pugi::xml_node& node, const char* name, float fallback);
uint32_t unsignedAttribute(const pugi::xml_node& node, const char* name, uint32_t fallback);

} // namespace velmara::particlesystem
