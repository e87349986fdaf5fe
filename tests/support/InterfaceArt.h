// Stand-in pictures and fonts for the game's windows, served from memory
// while the object lives: the atlases "interface/common" and
// "interface/ingame" with frames of known sizes at the numbers the windows
// use, and every font the windows ask for as one tiny font. A window built
// meanwhile has controls of those sizes, so clicks can land on them.
#pragma once

#include "engine/filesystem/Providers.h"
#include "engine/video/FontCache.h"
#include "engine/video/TGAImageReader.h"
#include "engine/video/TexturesManager.h"
#include "tests/support/MemoryProvider.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmara::test {

class InterfaceArt {
public:
    struct FrameSize {
        int32_t width;
        int32_t height;
    };

    // Frames not listed are 8 x 8.
    static std::map<uint32_t, FrameSize> commonFrames()
    {
        return {{1, {420, 290}},  {2, {120, 44}},  {3, {120, 44}},  {4, {120, 44}}, {5, {120, 44}},
                {6, {480, 420}},  {7, {40, 40}},   {8, {40, 40}},   {9, {40, 40}},  {10, {40, 40}},
                {11, {40, 40}},   {12, {200, 16}}, {13, {200, 16}}, {14, {16, 30}}};
    }
    static std::map<uint32_t, FrameSize> ingameFrames()
    {
        return {{7, {100, 62}},   {8, {188, 112}},  {9, {276, 162}},  {29, {32, 32}}, {74, {160, 40}},
                {75, {160, 40}}, {76, {160, 40}}, {77, {160, 40}}, {78, {400, 400}}};
    }

    InterfaceArt()
    {
        m_provider.add("interface/common.tga", tga(64, 64));
        m_provider.addText("interface/common.tai", atlasText(40, commonFrames()));
        m_provider.add("interface/ingame.tga", tga(64, 64));
        m_provider.addText("interface/ingame.tai", atlasText(100, ingameFrames()));
        // One glyph, "a", 12 x 20: captions keep their texts whatever they say.
        const char* fonts[] = {"title75_ui", "plain40b_ui", "plain32bold"};
        for (const char* font : fonts) {
            const std::string base = std::string("fonts/") + font;
            m_provider.add(base + ".sym", std::vector<uint8_t>{'a', 0});
            m_provider.addText(base + ".tai", atlasText(1, {{0, {12, 20}}}));
            m_provider.add(base + ".tga", tga(16, 32));
        }
        filesystem::addProvider(&m_provider);
        video::texturesmanager::registerImageReader(&m_reader);
    }
    ~InterfaceArt()
    {
        video::FontCache::clear();
        video::texturesmanager::unregisterImageReader(&m_reader);
        filesystem::removeProvider(&m_provider);
    }
    InterfaceArt(const InterfaceArt&) = delete;
    InterfaceArt& operator=(const InterfaceArt&) = delete;

    // One more atlas of that name ("spring/drop") over a white picture.
    void addAtlas(const std::string& name, const std::string& taiText)
    {
        m_provider.add(name + ".tga", tga(64, 64));
        m_provider.addText(name + ".tai", taiText);
    }

    // count frames named by number, sized by the map (8 x 8 when not
    // listed), followed by extra elements such as animations.
    static std::string atlasText(uint32_t count, const std::map<uint32_t, FrameSize>& sizes,
                                 const std::string& extra = "")
    {
        std::string text = "<texture_atlas version=\"1\">";
        for (uint32_t i = 0; i < count; ++i) {
            const auto it = sizes.find(i);
            const FrameSize size = it != sizes.end() ? it->second : FrameSize{8, 8};
            text += "<image name=\"" + std::to_string(i) + "\" x=\"0\" y=\"0\" width=\"" +
                    std::to_string(size.width) + "\" height=\"" + std::to_string(size.height) + "\"/>";
        }
        return text + extra + "</texture_atlas>";
    }

private:
    // An uncompressed 32-bit image, top row first, all white.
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

    MemoryProvider m_provider;
    video::TGAImageReader m_reader;
};

} // namespace velmara::test
