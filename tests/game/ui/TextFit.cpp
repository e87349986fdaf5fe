// The shipped fonts' ink and the line-by-line layout of a label.
#include "tests/game/ui/TextFit.h"

#include "engine/filesystem/File.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/ImageInfo.h"
#include "engine/video/LockedLevels.h"
#include "engine/video/PNGImageReader.h"
#include "engine/video/TextureAtlas.h"
#include "tests/game/ui/ScreenWindowsFixture.h"

#include <algorithm>

namespace ruvo::test {

using velmara::video::TextLabel;

void FontInk::load()
{
    m_bands.clear();
    for (const char* name : {"plain32bold", "plain38_context", "plain40_tooltip", "plain55_tooltip", "plain55_mainbar",
                             "plain40b_ui", "plain55b_ui", "plain56b_menu", "title20_ui", "title64_ui", "title75_ui"}) {
        const std::string path = std::string("fonts/") + name;
        velmara::video::Font* font = velmara::video::FontCache::get(path.c_str());
        ASSERT_NE(font, nullptr) << path;
        readBands(font, (path + ".png").c_str());
    }
}

FontInk::Band FontInk::inkOf(const TextLabel& label) const
{
    Band band;
    const auto found = m_bands.find(label.font());
    if (found == m_bands.end()) {
        // A font not read: its whole line counts.
        return Band{0, label.font()->lineHeight()};
    }
    for (uint32_t i = 0; i < label.length(); ++i) {
        const uint16_t glyph = label.font()->glyph(label.text()[i]);
        if (glyph >= found->second.size())
            continue;
        band.top = std::min(band.top, found->second[glyph].top);
        band.bottom = std::max(band.bottom, found->second[glyph].bottom);
    }
    return band;
}

void FontInk::readBands(velmara::video::Font* font, const char* path)
{
    const velmara::video::TextureAtlas* atlas = font->atlas();
    ASSERT_NE(atlas, nullptr) << path;
    velmara::filesystem::File* file = velmara::filesystem::findFile(velmara::String(path));
    velmara::video::PNGImageReader png;
    ASSERT_NE(file, nullptr) << path;
    ASSERT_TRUE(file->isOpen() || file->open());
    velmara::video::ImageInfo info;
    ASSERT_TRUE(png.open(file, info)) << path;
    ASSERT_EQ(info.format, velmara::video::Format::A8R8G8B8) << path;
    std::vector<uint8_t> pixels(size_t(info.width) * size_t(info.height) * 4);
    const velmara::video::LockedLevels::Entry level{pixels.data(), uint32_t(info.width) * 4, 0};
    png.read(file, info, &level, 1);
    file->close();
    std::vector<Band>& bands = m_bands[font];
    bands.resize(atlas->frameCount());
    for (uint32_t f = 0; f < atlas->frameCount(); ++f) {
        const velmara::video::AtlasFrame& frame = atlas->frames()[f];
        for (int32_t y = frame.top; y < frame.bottom; ++y) {
            for (int32_t x = frame.left; x < frame.right; ++x) {
                // Faint edge pixels of the antialiasing are no ink.
                if (pixels[(size_t(y) * size_t(info.width) + size_t(x)) * 4 + 3] > 48) {
                    bands[f].top = std::min(bands[f].top, y - frame.top);
                    bands[f].bottom = std::max(bands[f].bottom, y - frame.top + 1);
                }
            }
        }
    }
}

std::string numbers(int32_t a, int32_t b)
{
    return std::to_string(a) + ".." + std::to_string(b);
}

Extent checkLabel(const TextLabel& label, const FontInk& ink, const std::string& where, std::set<std::string>& faults)
{
    Extent extent;
    const char16_t* text = label.text();
    if (text == nullptr || label.length() == 0 || label.font() == nullptr)
        return extent;
    const std::string named = where + " \"" + labelText(label) + "\"";
    const int32_t width = label.boxWidth();
    const int32_t height = label.boxHeight();
    const bool boundedX = width < TextLabel::kUnboundedBox;
    const bool boundedY = height < TextLabel::kUnboundedBox;

    // A word wider than the box is broken inside it, a letter or two a line.
    if (label.wordWrap() && boundedX) {
        for (uint32_t i = 0; i < label.length(); ++i) {
            if (text[i] <= u' ' || (i > 0 && text[i - 1] > u' '))
                continue;
            const int32_t word = label.measureWord(i, nullptr);
            if (word > width)
                faults.insert(named + ": a word " + std::to_string(word) + " wide breaks in a box " +
                              std::to_string(width) + " wide");
        }
    }

    std::vector<int32_t> lines;
    for (uint32_t start = 0; start < label.length() && text[start] != 0;) {
        uint32_t next = start;
        lines.push_back(label.layoutLine(start, &next));
        if (next <= start)
            break;
        start = next;
    }
    const int32_t lineHeight = label.font()->lineHeight();
    const int32_t textHeight = (int32_t(lines.size()) - 1) * label.lineStep() + lineHeight;
    int32_t top = label.textOffsetY();
    const uint32_t alignment = label.alignment();
    if (boundedY && (alignment & TextLabel::kAlignBottom))
        top += height - textHeight;
    else if (boundedY && (alignment & TextLabel::kAlignMiddle))
        top += (height - textHeight) / 2;
    // From the ink of the first line to that of the last.
    const FontInk::Band band = ink.inkOf(label);
    if (band.top > band.bottom)
        return extent;  // blanks only
    extent.top = top + band.top;
    extent.bottom = top + textHeight - lineHeight + band.bottom;
    if (boundedY && (extent.top < 0 || extent.bottom > height))
        faults.insert(named + ": " + std::to_string(lines.size()) + " lines of ink span " +
                      numbers(extent.top, extent.bottom) + " in a box " + std::to_string(height) + " high");

    extent.left = INT32_MAX;
    extent.right = INT32_MIN;
    for (size_t k = 0; k < lines.size(); ++k) {
        int32_t x = label.textOffsetX();
        if (alignment & TextLabel::kAlignLeft)
            x = 0;
        else if (boundedX && (alignment & TextLabel::kAlignRight))
            x = width - lines[k];
        else if (boundedX && (alignment & TextLabel::kAlignCenter))
            x = (width - lines[k]) / 2;
        extent.left = std::min(extent.left, x);
        extent.right = std::max(extent.right, x + lines[k]);
        if (boundedX && (x < 0 || x + lines[k] > width))
            faults.insert(named + ": line " + std::to_string(k + 1) + " spans " + numbers(x, x + lines[k]) +
                          " in a box " + std::to_string(width) + " wide");
    }
    return extent;
}

} // namespace ruvo::test
