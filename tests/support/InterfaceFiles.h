// The pictures of the in-game windows for window tests: atlases such as
// "interface/ingame" as a small TGA cut by a ".tai" into numbered frames of
// the sizes a test chooses, served from memory through the TGA reader and
// the stub driver while the object lives.
#pragma once

#include "engine/filesystem/Providers.h"
#include "engine/video/DriverStub.h"
#include "engine/video/IDriver.h"
#include "engine/video/TGAImageReader.h"
#include "engine/video/TexturesManager.h"
#include "tests/support/MemoryProvider.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmara::test {

class InterfaceFiles {
public:
    struct FrameSize {
        int32_t width;
        int32_t height;
    };

    InterfaceFiles() : m_previousDriver(video::g_driver)
    {
        filesystem::addProvider(&provider);
        video::texturesmanager::registerImageReader(&m_reader);
        video::g_driver = &m_driver;
    }
    ~InterfaceFiles()
    {
        video::g_driver = m_previousDriver;
        video::texturesmanager::unregisterImageReader(&m_reader);
        filesystem::removeProvider(&provider);
    }
    InterfaceFiles(const InterfaceFiles&) = delete;
    InterfaceFiles& operator=(const InterfaceFiles&) = delete;

    // frameCount frames named 0, 1, ... of size fallback, or of the size
    // sizes gives the frame; centred frames have their origin in the
    // middle, as the round buttons and icons of the data set have.
    void atlas(const std::string& base, uint32_t frameCount, FrameSize fallback,
               const std::map<uint32_t, FrameSize>& sizes = {}, bool centred = false)
    {
        std::string body;
        for (uint32_t i = 0; i < frameCount; ++i) {
            const auto it = sizes.find(i);
            const FrameSize size = it != sizes.end() ? it->second : fallback;
            body += "<image name=\"" + std::to_string(i) + "\" x=\"0\" y=\"0\" width=\"" + std::to_string(size.width) +
                    "\" height=\"" + std::to_string(size.height) + "\"";
            if (centred)
                body += " offset_x=\"" + std::to_string(-size.width / 2) + "\" offset_y=\"" +
                        std::to_string(-size.height / 2) + "\"";
            body += "/>";
        }
        provider.addText(base + ".tai", "<?xml version=\"1.0\"?><texture_atlas version=\"1\">" + body + "</texture_atlas>");
        provider.add(base + ".tga", tga(4, 4));
    }

    // An uncompressed 32-bit TGA, all white, top row first.
    static std::vector<uint8_t> tga(int width, int height)
    {
        std::vector<uint8_t> bytes(18 + size_t(width) * height * 4, 0xFF);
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

    MemoryProvider provider;

private:
    video::TGAImageReader m_reader;
    video::DriverStub m_driver;
    video::IDriver* m_previousDriver;
};

} // namespace velmara::test
