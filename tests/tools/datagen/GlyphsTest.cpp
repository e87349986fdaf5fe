// The data set's bitmap fonts: the face and size a name asks for, the
// glyph cells FreeType fills for the engine's text layout, and the pictures
// that draw some characters as symbols.
#include "tools/datagen/Glyphs.h"
#include "tests/support/TempFolder.h"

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

TEST(FontGlyphs, AMissingFaceFileIsNamed)
{
    FontGlyphs font;
    std::string error;
    EXPECT_FALSE(rasteriseFont({"/nonexistent/Face.ttf", 20}, font, error));
    EXPECT_NE(error.find("/nonexistent/Face.ttf"), std::string::npos);
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos);
}

std::string symbol(int width, int height, const char* colour)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"><rect width=\"100%\" height=\"100%\" fill=\"" + colour + "\"/></svg>";
}

TEST(FontGlyphs, PicturesReplaceTheGlyphsOfTheCharactersTheyName)
{
    FontStyle style;
    ASSERT_TRUE(fontStyleOf("plain55_tooltip", style));
    FontGlyphs font;
    std::string error;
    ASSERT_TRUE(rasteriseFont(style, font, error)) << error;
    const std::u16string characters = fontCharacters();
    const size_t f = characters.find(u'F');
    const size_t a = characters.find(u'a');
    const size_t digit = characters.find(u'7');
    const Picture seven = font.glyphs[digit].picture;

    testsupport::TempFolder folder;
    folder.write("icons/U+0046.svg", symbol(30, 55, "#b5c934"));
    folder.write("icons/U+0061.svg", symbol(44, 55, "#e8892b"));
    folder.write("icons/notes.txt", "not a picture");
    ASSERT_TRUE(replaceGlyphs(font, folder.file("icons"), 55, error)) << error;
    EXPECT_EQ(font.glyphs[f].picture.width, 30);
    EXPECT_EQ(font.glyphs[f].picture.argbAt(10, 10), 0xFFB5C934u);  // in its own colours
    EXPECT_EQ(font.glyphs[a].picture.width, 44);
    EXPECT_EQ(font.glyphs[f].name, std::to_string(f));
    EXPECT_EQ(font.glyphs[digit].picture.rgba, seven.rgba);
    // A folder that is not there changes nothing.
    EXPECT_TRUE(replaceGlyphs(font, folder.file("none"), 55, error));
}

TEST(FontGlyphs, APictureOfAnotherHeightOrNamingNoCharacterIsAFault)
{
    FontStyle style;
    ASSERT_TRUE(fontStyleOf("plain40_tooltip", style));
    FontGlyphs font;
    std::string error;
    ASSERT_TRUE(rasteriseFont(style, font, error)) << error;
    const struct {
        const char* name;
        std::string svg;
    } faults[] = {
        {"tall/U+0046.svg", symbol(20, 41, "#000000")},
        {"space/U+0020.svg", symbol(20, 40, "#000000")},
        {"wide/U+4E00.svg", symbol(20, 40, "#000000")},
        {"name/U+ZZ46.svg", symbol(20, 40, "#000000")},
        {"short/U+46.svg", symbol(20, 40, "#000000")},
        {"broken/U+0046.svg", "<svg"},
    };
    testsupport::TempFolder folder;
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        folder.write(fault.name, fault.svg);
        const std::string name(fault.name);
        error.clear();
        EXPECT_FALSE(replaceGlyphs(font, folder.file(name.substr(0, name.find('/'))), 40, error));
        EXPECT_NE(error.find(name.substr(name.find('/') + 1)), std::string::npos) << error;
    }
}

} // namespace

} // namespace datagen
