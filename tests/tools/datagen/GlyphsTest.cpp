// The data set's bitmap fonts: the face and size a name asks for, and the
// glyph cells FreeType fills for the engine's text layout.
#include "tools/datagen/Glyphs.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <map>
#include <set>
#include <sstream>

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

// The fonts of the data set, as its list names them.
std::vector<std::string> dataSetFonts()
{
    std::vector<std::string> names;
    std::ifstream in(RUVO_FONT_LIST);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name;
        if (words >> name && name[0] != '#')
            names.push_back(name);
    }
    return names;
}

// The coverage of each of the characters as FreeType draws it from the face
// at the em size, summed over the glyph's whole bitmap; empty when the face
// does not load.
std::vector<uint64_t> wholeInk(const std::string& file, int pixelSize, const std::u16string& characters)
{
    std::vector<uint64_t> ink;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, file.c_str(), 0, &face) == 0 &&
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) == 0) {
        for (char16_t c : characters) {
            if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
                break;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            uint64_t sum = 0;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                for (unsigned column = 0; column < bitmap.width; ++column)
                    sum += bitmap.buffer[int(row) * bitmap.pitch + int(column)];
            }
            ink.push_back(sum);
        }
    }
    if (face != nullptr)
        FT_Done_Face(face);
    if (library != nullptr)
        FT_Done_FreeType(library);
    return ink;
}

uint64_t cellInk(const Picture& picture)
{
    uint64_t sum = 0;
    for (size_t i = 3; i < picture.rgba.size(); i += 4)
        sum += picture.rgba[i];
    return sum;
}

// Rows of the picture with any ink.
int inkRows(const Picture& picture)
{
    int rows = 0;
    for (int y = 0; y < picture.height; ++y) {
        bool ink = false;
        for (int x = 0; x < picture.width; ++x)
            ink = ink || (picture.argbAt(x, y) >> 24) != 0;
        rows += ink;
    }
    return rows;
}

// Every glyph of every font keeps the whole of its ink inside its cell (the
// accents above the capitals, the tails below the line, the bars reaching
// past the advance), so no two characters come out alike: "A" and its
// accented forms differ in every size of every face.
TEST(FontGlyphs, EveryFontOfTheDataSetDrawsEachCharacterWholeAndDistinct)
{
    const std::vector<std::string> names = dataSetFonts();
    ASSERT_FALSE(names.empty()) << RUVO_FONT_LIST;
    const std::u16string characters = fontCharacters();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        FontStyle style;
        ASSERT_TRUE(fontStyleOf(name, style));
        FontGlyphs font;
        std::string error;
        ASSERT_TRUE(rasteriseFont(style, font, error)) << error;
        ASSERT_EQ(font.glyphs.size(), characters.size());
        const std::vector<uint64_t> whole = wholeInk(style.face, font.pixelSize, characters);
        ASSERT_EQ(whole.size(), characters.size());

        std::map<std::pair<int, std::vector<uint8_t>>, char16_t> shapes;
        for (size_t i = 0; i < characters.size(); ++i) {
            const char16_t c = characters[i];
            const Picture& cell = font.glyphs[i].picture;
            EXPECT_EQ(cell.height, style.lineHeight) << "U+" << std::hex << unsigned(c);
            EXPECT_EQ(cellInk(cell), whole[i]) << "U+" << std::hex << unsigned(c) << " is cut at its cell's edge";
            // The soft hyphen is drawn as the hyphen.
            if (c == u'\u00AD')
                continue;
            const auto [at, added] = shapes.emplace(std::make_pair(cell.width, cell.rgba), c);
            EXPECT_TRUE(added) << "U+" << std::hex << unsigned(c) << " looks like U+" << unsigned(at->second);
        }
        // The letters still fill the line: a capital is over half its height.
        EXPECT_GT(2 * inkRows(font.glyphs[characters.find(u'H')].picture), style.lineHeight);
    }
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
