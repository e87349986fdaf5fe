// Fixtures of the tooltip and dialog bubble tests: the fonts and the
// "interface/common" atlas they load, served from memory with known glyph
// and frame sizes; a string table from CSV text; and a renderer that logs
// every sprite, label and quad in drawing order.
#pragma once

#include "engine/core/CsvTable.h"
#include "engine/video/FontCache.h"
#include "engine/video/Quad.h"
#include "engine/video/TextLabel.h"
#include "game/app/StringTable.h"
#include "tests/engine/video/AtlasTestFiles.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velmara::test {

// Every printable ASCII character but the blank, in one word: all of them
// are drawn by the font's one frame.
inline std::u16string printableCharacters()
{
    std::u16string text;
    for (char16_t c = u'!'; c <= u'~'; ++c)
        text += c;
    return text;
}

// Glyph and frame sizes the tests compute with.
struct InterfaceSizes {
    static constexpr int kTextGlyph = 10;    // "fonts/plain40_tooltip", "fonts/plain32bold"
    static constexpr int kTextLine = 40;
    static constexpr int kBubbleLine = 32;
    static constexpr int kSymbolGlyph = 12;  // "fonts/plain55_tooltip"
    static constexpr int kSymbolLine = 55;
    static constexpr int kCornerWidth = 6;
    static constexpr int kCornerHeight = 5;
    static constexpr int kRuleWidth = 20;
    static constexpr int kArrowWidth = 16;
    static constexpr int kArrowHeight = 20;
};

// The fonts, the atlas and an empty string table in place for one test.
class InterfaceFilesTest : public AtlasFilesTest {
protected:
    void SetUp() override
    {
        AtlasFilesTest::SetUp();
        addFont("fonts/plain40_tooltip", InterfaceSizes::kTextGlyph, InterfaceSizes::kTextLine);
        addFont("fonts/plain32bold", InterfaceSizes::kTextGlyph, InterfaceSizes::kBubbleLine);
        addFont("fonts/plain55_tooltip", InterfaceSizes::kSymbolGlyph, InterfaceSizes::kSymbolLine);
        provider.add("interface/common.tga", tgaImage(256, 256));
        provider.addText("interface/common.tai", tai(commonFrames()));
        useStrings("");
    }
    void TearDown() override
    {
        ruvo::deleteStrings();
        video::FontCache::clear();
        AtlasFilesTest::TearDown();
    }

    // The frames of "interface/common" that the windows use: the
    // portraits 15 to 22, the bubble 23, the tooltip's corners (26, 28,
    // 32, 34), edges (27, 29, 31, 33), centre (30), rule (35) and arrow (36).
    static std::string commonFrames()
    {
        std::string frames;
        for (int i = 0; i <= 36; ++i) {
            int width = 8;
            int height = 8;
            if (i >= 15 && i <= 22) {
                width = 50;
                height = 60;
            } else if (i == 23) {
                width = 200;
                height = 100;
            } else if (i == 26 || i == 28 || i == 32 || i == 34) {
                width = InterfaceSizes::kCornerWidth;
                height = InterfaceSizes::kCornerHeight;
            } else if (i == 27 || i == 33) {
                width = 4;
                height = InterfaceSizes::kCornerHeight;
            } else if (i == 29 || i == 31) {
                width = InterfaceSizes::kCornerWidth;
                height = 4;
            } else if (i == 35) {
                width = InterfaceSizes::kRuleWidth;
                height = 2;
            } else if (i == 36) {
                width = InterfaceSizes::kArrowWidth;
                height = InterfaceSizes::kArrowHeight;
            }
            frames += taiImage(std::to_string(i), 0, 0, width, height);
        }
        return frames;
    }

    void addFont(const std::string& name, int glyphWidth, int lineHeight)
    {
        provider.add(name + ".tga", tgaImage(64, 64));
        provider.addText(name + ".tai", tai(taiImage("0", 0, 0, glyphWidth, lineHeight)));
        provider.add(name + ".sym", utf16(printableCharacters()));
    }

    // Replaces the string table with rows of "key;value" lines.
    static void useStrings(const char* csv)
    {
        ruvo::deleteStrings();
        ruvo::g_strings = new ruvo::StringTable("not found");
        CsvTable table;
        table.setSeparator(';');
        ASSERT_TRUE(table.parse(csv, std::strlen(csv)));
        ruvo::g_strings->fill(table);
    }
};

// A ".tai" of count frames named 0, 1, ..., 8 x 8 unless sizes lists them.
inline std::string taiFrames(uint32_t count, const std::map<uint32_t, std::pair<int, int>>& sizes)
{
    std::string frames;
    for (uint32_t i = 0; i < count; ++i) {
        const auto it = sizes.find(i);
        const auto [width, height] = it != sizes.end() ? it->second : std::pair{8, 8};
        frames += taiImage(std::to_string(i), 0, 0, width, height);
    }
    return tai(frames);
}

// The width of a line of n glyphs of a font with letter spacing s.
inline int lineWidth(int glyphs, int glyphWidth, int spacing)
{
    return glyphs > 0 ? glyphs * glyphWidth + (glyphs - 1) * spacing : 0;
}

// Sprites, labels and quads in the order they were drawn.
class DrawLog : public RecordingRender2D {
public:
    enum Kind { kSprite, kText, kQuad };
    struct Entry {
        Kind kind;
        const void* item;
    };

    void drawSprite(const video::Sprite& sprite, const video::Rect* clip) override
    {
        RecordingRender2D::drawSprite(sprite, clip);
        order.push_back(Entry{kSprite, &sprite});
    }
    void drawText(const video::TextLabel& label) override
    {
        texts.push_back(&label);
        order.push_back(Entry{kText, &label});
    }
    void drawQuad(const video::Quad& quad) override
    {
        quads.push_back(quad);
        order.push_back(Entry{kQuad, nullptr});
    }
    void clearLog()
    {
        drawn.clear();
        texts.clear();
        quads.clear();
        order.clear();
    }

    std::vector<const video::TextLabel*> texts;
    std::vector<video::Quad> quads;
    std::vector<Entry> order;
};

} // namespace velmara::test
