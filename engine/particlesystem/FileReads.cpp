// Bounded field reads and attribute conversions for emitter files.
#include "engine/particlesystem/FileReads.h"

#include "engine/filesystem/File.h"

#include <pugixml.hpp>

#include <bit>
#include <cstdlib>

namespace velmara::particlesystem {

bool readBytes(filesystem::File& file, void* buffer, uint32_t count)
{
    const uint32_t size = file.size();
    const uint32_t position = file.position();
    // Compared as count > size - position so that position + count cannot wrap; with size 10,
    // position 8 and count 4 this fails, since only 2 bytes are left.
    if (position > size || count > size - position)
        return false;
    // A zero count needs no read.
    if (count == 0)
        return true;
    // The position must move by exactly count, so a read that reports success but stops short
    // still fails here.
    return file.read(buffer, count) && file.position() == position + count;
}

bool readU8(filesystem::File& file, uint8_t& value)
{
    return readBytes(file, &value, 1);
}

bool readU32(filesystem::File& file, uint32_t& value)
{
    uint8_t bytes[4];
    if (!readBytes(file, bytes, 4))
        return false;
    value = u32At(bytes);
    return true;
}

bool readF32(filesystem::File& file, float& value)
{
    uint8_t bytes[4];
    if (!readBytes(file, bytes, 4))
        return false;
    value = f32At(bytes);
    return true;
}

uint32_t u32At(const uint8_t* bytes)
{
    // Little-endian: the bytes 00 65 6D 74 give 0x746D6500, the binary magic.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

float f32At(const uint8_t* bytes)
{
    // The same 32 bits reinterpreted as a float, with no numeric conversion.
    return std::bit_cast<float>(u32At(bytes));
}

float decimalAttribute(const pugi::xml_node& node, const char* name, float fallback)
{
    const char* text = node.attribute(name).value();
    if (!*text)
        return fallback;
    // Text that is not a number, such as "abc", gives 0, and text after a number is ignored.
    return std::strtof(text, nullptr);
}

uint32_t unsignedAttribute(const pugi::xml_node& node, const char* name, uint32_t fallback)
{
    const char* text = node.attribute(name).value();
    if (!*text)
        return fallback;
    // Trailing text is ignored, so "12px" gives 12; text with no leading digits gives 0.
    const unsigned long long value = std::strtoull(text, nullptr, 10);
    return value > UINT32_MAX ? UINT32_MAX : uint32_t(value);
}

} // namespace velmara::particlesystem
