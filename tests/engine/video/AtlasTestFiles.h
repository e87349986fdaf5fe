// Fixtures of the atlas, sprite, font and label tests: files in memory
// served by a provider, TGA images, ".tai" and "sym" texts, and a driver
// that records what is registered with it.
#pragma once

#include "engine/filesystem/IProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/DriverStub.h"
#include "engine/video/TGAImageReader.h"
#include "engine/video/TexturesManager.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/MemoryProvider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmara::test {

using Bytes = std::vector<uint8_t>;

// An uncompressed 32-bit TGA, top row first, every pixel opaque white.
inline Bytes tgaImage(int width, int height)
{
    Bytes bytes(18 + size_t(width) * height * 4, 0xFF);
    std::fill_n(bytes.begin(), 18, uint8_t(0));
    bytes[2] = 2;
    bytes[12] = uint8_t(width);
    bytes[13] = uint8_t(width >> 8);
    bytes[14] = uint8_t(height);
    bytes[15] = uint8_t(height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;
    return bytes;
}

// Little-endian UTF-16 without a byte-order mark.
inline Bytes utf16(const std::u16string& text)
{
    Bytes bytes;
    for (char16_t c : text) {
        bytes.push_back(uint8_t(c & 0xFF));
        bytes.push_back(uint8_t(c >> 8));
    }
    return bytes;
}

// An "image" element of a ".tai" file.
inline std::string taiImage(const std::string& name, int x, int y, int width, int height,
                            const std::string& extra = "")
{
    return "<image name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" " + extra + "/>";
}

inline std::string tai(const std::string& body, const std::string& version = "1")
{
    return "<?xml version=\"1.0\"?><texture_atlas version=\"" + version + "\">" + body + "</texture_atlas>";
}

// Counts registrations on top of the null driver.
class RegistrationDriver : public video::DriverStub {
public:
    bool registerTexture(video::Texture* texture) override
    {
        textures.push_back(texture);
        return true;
    }
    bool isTextureRegistered(video::Texture* texture) override
    {
        return std::find(textures.begin(), textures.end(), texture) != textures.end();
    }
    void unregisterTexture(video::Texture* texture) override { std::erase(textures, texture); }
    bool registerVertexBuffer(video::VertexBuffer* buffer) override
    {
        buffers.push_back(buffer);
        return true;
    }
    void unregisterVertexBuffer(video::VertexBuffer* buffer) override { std::erase(buffers, buffer); }

    std::vector<video::Texture*> textures;
    std::vector<video::VertexBuffer*> buffers;
};

// A provider, the TGA reader and the recording driver in place for one test.
class AtlasFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        filesystem::addProvider(&provider);
        video::texturesmanager::registerImageReader(&m_tga);
        video::g_driver = &driver;
    }
    void TearDown() override
    {
        video::g_driver = nullptr;
        video::texturesmanager::unregisterImageReader(&m_tga);
        filesystem::removeAllProviders();
    }

    MemoryProvider provider;
    RegistrationDriver driver;

private:
    video::TGAImageReader m_tga;
};

} // namespace velmara::test
