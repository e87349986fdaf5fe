// Emitter files written by the tests: a provider of in-memory files, the
// binary form's header and records, and a small atlas under "particles/".
#pragma once

#include "engine/filesystem/IProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/TGAImageReader.h"
#include "engine/video/TexturesManager.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/MemoryProvider.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmara::test {

using Bytes = std::vector<uint8_t>;

inline void putU32(Bytes& bytes, size_t at, uint32_t value)
{
    if (bytes.size() < at + 4)
        bytes.resize(at + 4);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}
inline void putF32(Bytes& bytes, size_t at, float value)
{
    putU32(bytes, at, std::bit_cast<uint32_t>(value));
}
inline void appendU32(Bytes& bytes, uint32_t value)
{
    putU32(bytes, bytes.size(), value);
}
inline void appendF32(Bytes& bytes, float value)
{
    putF32(bytes, bytes.size(), value);
}

// The fields of the binary form's 128-byte header, in file units
// (sizes and speeds in hundredths of a pixel).
struct BinaryHeader {
    uint8_t controllerCount = 0;
    uint8_t frame = 0;
    std::string atlas;
    float width = 0, height = 0, depth = 0;
    uint32_t flags = 0;
    float maxLifetime = 1, maxSpeed = 10, widthScale = 1, heightScale = 1;
    float startSpeedFrom = 1, startSpeedTo = 1, startSizeFrom = 0.1f, startSizeTo = 0.1f, spread = 0;
    uint32_t maxParticles = 8;
};

inline Bytes binaryEmitter(const BinaryHeader& h)
{
    Bytes bytes(128, 0);
    bytes[0] = 0x00;
    bytes[1] = 0x65;
    bytes[2] = 0x6D;
    bytes[3] = 0x74;
    bytes[4] = h.controllerCount;
    bytes[5] = h.frame;
    std::memcpy(bytes.data() + 8, h.atlas.data(), std::min<size_t>(h.atlas.size(), 64));
    const float fields[] = {h.width, h.height, h.depth};
    for (int i = 0; i < 3; ++i)
        putF32(bytes, 72 + 4 * i, fields[i]);
    putU32(bytes, 84, h.flags);
    const float rest[] = {h.maxLifetime,    h.maxSpeed,      h.widthScale,  h.heightScale, h.startSpeedFrom,
                          h.startSpeedTo,   h.startSizeFrom, h.startSizeTo, h.spread};
    for (int i = 0; i < 9; ++i)
        putF32(bytes, 88 + 4 * i, rest[i]);
    putU32(bytes, 124, h.maxParticles);
    return bytes;
}

// A 4x4 32-bit TGA cut by its ".tai" into four 2x2 frames, with the
// animation "spin" listing them as 3 2 1 0 and "empty" listing none.
inline void addAtlas(MemoryProvider& provider, const char* baseName)
{
    Bytes tga(18, 0);
    tga[2] = 2;
    tga[12] = 4;
    tga[14] = 4;
    tga[16] = 32;
    tga[17] = 0x20;
    tga.resize(18 + 4 * 4 * 4, 0xFF);
    const std::string base = std::string("particles/") + baseName;
    provider.add((base + ".tga").c_str(), tga);
    provider.add((base + ".tai").c_str(),
                 std::string("<texture_atlas version=\"1\">"
                             "<image name=\"a\" x=\"0\" y=\"0\" width=\"2\" height=\"2\"/>"
                             "<image name=\"b\" x=\"2\" y=\"0\" width=\"2\" height=\"2\"/>"
                             "<image name=\"c\" x=\"0\" y=\"2\" width=\"2\" height=\"2\"/>"
                             "<image name=\"d\" x=\"2\" y=\"2\" width=\"2\" height=\"2\"/>"
                             "<animation name=\"spin\" frames_count=\"4\" frames=\"3 2 1 0\"/>"
                             "<animation name=\"empty\" frames_count=\"0\"/>"
                             "</texture_atlas>"));
}

// Files served from memory, with the TGA reader for atlases.
class EmitterFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        filesystem::addProvider(&provider);
        video::texturesmanager::registerImageReader(&tgaReader);
    }
    void TearDown() override
    {
        video::texturesmanager::unregisterImageReader(&tgaReader);
        filesystem::removeProvider(&provider);
    }

    MemoryProvider provider;
    video::TGAImageReader tgaReader;
};

} // namespace velmara::test
