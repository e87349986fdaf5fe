// Files served from memory to the fuzz targets: fixed files added once at
// start-up, and the input's file, replaced by each input. Also a small
// 32-bit TGA picture, so that atlases over it load through the TGA reader.
#pragma once

#include "engine/filesystem/IProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/TGAImageReader.h"
#include "engine/video/TexturesManager.h"
#include "tests/support/MemoryFile.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmara::test {

class FuzzFiles : public filesystem::IProvider {
public:
    filesystem::File* find(const String& path) override
    {
        const auto it = m_files.find(path.c_str());
        return it == m_files.end() ? nullptr : it->second.get();
    }
    filesystem::File* first() override { return nullptr; }
    filesystem::File* next(filesystem::File*) override { return nullptr; }

    // Adds the file, or replaces the one of that path.
    void put(const std::string& path, std::vector<uint8_t> bytes)
    {
        m_files[path] = std::make_unique<MemoryFile>(path.c_str(), std::move(bytes));
    }
    void put(const std::string& path, const std::string& text)
    {
        put(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    void put(const std::string& path, const uint8_t* data, size_t size)
    {
        put(path, std::vector<uint8_t>(data, data + size));
    }

private:
    std::map<std::string, std::unique_ptr<MemoryFile>> m_files;
};

// The provider, registered with the file layer, and the TGA reader with the
// texture manager, both once for the process.
inline FuzzFiles& fuzzFiles()
{
    static FuzzFiles* s_files = [] {
        static FuzzFiles files;
        static video::TGAImageReader reader;
        filesystem::addProvider(&files);
        video::texturesmanager::registerImageReader(&reader);
        return &files;
    }();
    return *s_files;
}

// An uncompressed 32-bit TGA of that size, top row first, grey.
inline std::vector<uint8_t> tgaPicture(int width, int height)
{
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = uint8_t(width);
    bytes[13] = uint8_t(width >> 8);
    bytes[14] = uint8_t(height);
    bytes[15] = uint8_t(height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;
    bytes.resize(18 + size_t(width) * size_t(height) * 4, 0x80);
    return bytes;
}

} // namespace velmara::test
