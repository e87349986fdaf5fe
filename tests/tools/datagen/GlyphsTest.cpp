// The data set's bitmap fonts: the face and size a name asks for, and the
// glyph cells FreeType fills for the engine's text layout.
#include "tools/datagen/Glyphs.h"

#include <gtest/gtest.h>

#include <set>

namespace datagen {

namespace {

TEST(FontStyle, TheNameGivesFaceWeightAndLineHeight)
{
    FontStyle style;
    ASSERT_TRUE(fontStyleOf("plain32bold", style));
    EXPECT_EQ(style.lineHeight, 32);
    EXPECT_NE(style.face.find("DejaVuSans-Bold"), std::string::npos);
    ASSERT_TRUE(fontStyleOf("plain40b_ui", style));
    EXPECT_EQ(style.lineHeight, 40);
    EXPECT_NE(style.face.find("DejaVuSans-Bold"), std::string::npos);
    ASSERT_TRUE(fontStyleOf("plain55_mainbar", style));
    EXPECT_EQ(style.lineHeight, 55);
    EXPECT_NE(style.face.find("DejaVuSans.ttf"), std::string::npos);
    ASSERT_TRUE(fontStyleOf("title75_ui", style));
    EXPECT_EQ(style.lineHeight, 75);
    EXPECT_NE(style.face.find("Comfortaa"), std::string::npos);
    EXPECT_FALSE(fontStyleOf("plain_ui", style));
    EXPECT_FALSE(fontStyleOf("serif20", style));
}

TEST(FontGlyphs, CellsShareTheLineAndDrawEachCharacterItsOwnWay)
{
    FontStyle style;
    ASSERT_TRUE(fontStyleOf("plain40_tooltip", style));
    FontGlyphs font;
    std::string error;
    ASSERT_TRUE(rasteriseFont(style, font, error)) << error;
    const std::u16string characters = fontCharacters();
    ASSERT_EQ(characters.size(), 94u + 96u);
    ASSERT_EQ(font.glyphs.size(), characters.size());
    // The description lists the characters in frame order, one a word.
    ASSERT_EQ(font.description.size(), 2 * characters.size() - 1);
    for (size_t i = 0; i < characters.size(); ++i) {
        EXPECT_EQ(font.description[2 * i], characters[i]);
        EXPECT_EQ(font.glyphs[i].name, std::to_string(i));
        EXPECT_EQ(font.glyphs[i].picture.height, 40);
    }
    EXPECT_GT(font.baseline, 20);
    EXPECT_LT(font.baseline, 40);

    std::set<std::string> shapes;
    for (size_t i = 0; i < 94; ++i) {
        const std::vector<uint8_t>& rgba = font.glyphs[i].picture.rgba;
        shapes.emplace(rgba.begin(), rgba.end());
    }
    EXPECT_EQ(shapes.size(), 94u) << "two printable characters share a glyph";
    // "i" is narrower than "W", and "A" sits on the baseline.
    const auto at = [&characters](char16_t c) { return size_t(characters.find(c)); };
    EXPECT_LT(font.glyphs[at(u'i')].picture.width, font.glyphs[at(u'W')].picture.width);
    const Picture& a = font.glyphs[at(u'A')].picture;
    int lowest = -1;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if ((a.argbAt(x, y) >> 24) > 128)
                lowest = y;
        }
    }
    EXPECT_EQ(lowest, font.baseline - 1);
}

// A cell of the font's height in one colour, named by the character it draws.
FramePicture cell(const std::string& name, int width, int height, uint32_t argb)
{
    FramePicture picture;
    picture.name = name;
    picture.picture = Picture(width, height, argb);
    return picture;
}

TEST(FontGlyphs, PicturesReplaceTheGlyphsTheyAreNamedBy)
{
    FontStyle style;
    ASSERT_TRUE(fontStyleOf("plain32bold", style));
    FontGlyphs font;
    std::string error;
    ASSERT_TRUE(rasteriseFont(style, font, error)) << error;
    const FontGlyphs letters = font;
    const std::u16string characters = fontCharacters();
    const auto at = [&characters](char16_t c) { return size_t(characters.find(c)); };

    // "F" and the two-byte "\u00e9" become pictures at their own widths; the
    // other glyphs and the description stay as they were.
    ASSERT_TRUE(replaceGlyphs(font, 32, {cell("F", 30, 32, 0xFFB5C934), cell("\xC3\xA9", 7, 32, 0xFF8A4FC9)}, error))
        << error;
    EXPECT_EQ(font.glyphs[at(u'F')].picture.width, 30);
    EXPECT_EQ(font.glyphs[at(u'F')].picture.argbAt(12, 20), 0xFFB5C934u);
    EXPECT_EQ(font.glyphs[at(u'\u00E9')].picture.width, 7);
    EXPECT_EQ(font.glyphs[at(u'F')].name, letters.glyphs[at(u'F')].name);
    EXPECT_EQ(font.description, letters.description);
    for (char16_t c : {u'E', u'G', u'f', u'\u00E8'})
        EXPECT_EQ(font.glyphs[at(c)].picture.rgba, letters.glyphs[at(c)].picture.rgba) << char(c);

    // A picture of another height, or a name that is not one character of
    // the font, is refused by name and changes nothing.
    const std::vector<FramePicture> faults[] = {{cell("W", 30, 32, 0xFF8A5A2B), cell("R", 30, 40, 0xFF9A9A96)},
                                                {cell("WW", 30, 32, 0xFF8A5A2B)},
                                                {cell(" ", 30, 32, 0xFF8A5A2B)},
                                                {cell("\xE2\x82\xAC", 30, 32, 0xFF8A5A2B)},
                                                {cell("", 30, 32, 0xFF8A5A2B)}};
    for (const std::vector<FramePicture>& pictures : faults) {
        error.clear();
        EXPECT_FALSE(replaceGlyphs(font, 32, pictures, error));
        EXPECT_NE(error.find("\"" + pictures.back().name + "\""), std::string::npos) << error;
        EXPECT_EQ(font.glyphs[at(u'W')].picture.rgba, letters.glyphs[at(u'W')].picture.rgba);
    }
}

TEST(FontGlyphs, AMissingFaceFileIsNamed)
{
    FontGlyphs font;
    std::string error;
    EXPECT_FALSE(rasteriseFont({"/nonexistent/Face.ttf", 20}, font, error));
    EXPECT_NE(error.find("/nonexistent/Face.ttf"), std::string::npos);
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos);
}

} // namespace

} // namespace datagen
