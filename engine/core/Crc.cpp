// Table-driven CRC-32 and CRC-16.
#include "engine/core/Crc.h"

#include <array>
#include <cstring>

namespace velmara {

namespace {

constexpr std::array<uint32_t, 256> makeCrc32Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint16_t, 256> makeCrc16Table()
{
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i << 8;
        for (int k = 0; k < 8; ++k)
            c = (c & 0x8000) ? ((c << 1) ^ 0x1021) : c << 1;
        table[i] = static_cast<uint16_t>(c);
    }
    return table;
}

constexpr auto s_crc32Table = makeCrc32Table();
constexpr auto s_crc16Table = makeCrc16Table();

} // namespace

uint32_t crc32(size_t length, const void* bytes)
{
    if (length == 0 || !bytes)
        return 0;
    const auto* p = static_cast<const uint8_t*>(bytes);
    // Starts at all ones and complements the result, as zlib does; "123456789" gives 0xCBF43926.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ s_crc32Table[(crc ^ p[i]) & 0xFF];
    return ~crc;
}

unsigned hashName(const char* text)
{
    if (!text)
        return 0;
    // Masking with 0x3FF keeps bucket indices in 0 to 1023.
    return crc32(std::strlen(text), text) & 0x3FF;
}

uint16_t crc16Record24(const void* bytes)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint16_t crc = 0xFFFF;
    // No length is taken: the caller must provide 24 readable bytes.
    for (int i = 0; i < 24; ++i)
        crc = static_cast<uint16_t>(((crc << 8) & 0xFFFF) ^ s_crc16Table[((crc >> 8) ^ p[i]) & 0xFF]);
    return crc;
}

} // namespace velmara
