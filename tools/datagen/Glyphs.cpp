/*
 * Turns a font name into a face and a line height, rasterises the fixed character set with
 * FreeType into white, line-tall glyph frames whose alpha is the coverage, can swap some glyphs
 * for drawn pictures, and writes the atlas and the character list. buildFont drives the path:
 * fontStyleOf parses the name, rasteriseFont finds the largest em whose ink fits the line and
 * draws each character, replaceGlyphs overlays pictures by character, and the atlas and ".sym"
 * writers store the result. fontCharacters fixes the one order shared by the glyph frames, their
 * numeric names, the description text and the lookup in replaceGlyphs, so glyph i always draws
 * character i.
 */
#include "tools/datagen/Glyphs.h"

#include "tools/datagen/Svg.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace datagen {

namespace {

// Absolute paths of the system TrueType files; rasteriseFont checks that the chosen one exists
// before FreeType opens it.
constexpr const char* kTextFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kTextFaceBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kTitleFace = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

// Owns the FreeType handles for one rasterisation, so every early return in rasteriseFont releases
// whatever was opened; the face is released first, then the library it was opened from.
struct Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Library()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

// How far the ink of the font's characters reaches above and below the
// baseline, in rows, at the face's current size.
struct InkExtent {
    int above = 0;
    int below = 0;
};

// Renders each font character at the face's current pixel size and keeps the largest rise above
// the baseline (bitmap_top) and the largest drop below it (rows minus bitmap_top): a glyph 12 rows
// tall with bitmap_top 9 gives at least 9 above and 3 below. Returns false as soon as one
// character fails, with out only partly filled.
bool inkExtentOf(FT_Face face, InkExtent& out)
{
    out = InkExtent();
    for (char16_t c : fontCharacters()) {
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
            return false;
        const FT_GlyphSlot slot = face->glyph;
        out.above = std::max(out.above, slot->bitmap_top);
        out.below = std::max(out.below, int(slot->bitmap.rows) - slot->bitmap_top);
    }
    return true;
}

} // namespace

// Both face words are five letters, so the rest starts at index 5 and its leading digits give the
// line height. "plain32bold" leaves "32bold": lineHeight 32, tail "bold", the bold text face;
// "title75_ui" gives 75 and the title face, which has no bold choice here. A number of 0 fails the
// final check.
bool fontStyleOf(const std::string& name, FontStyle& out)
{
    std::string rest;
    bool title = false;
    if (name.rfind("plain", 0) == 0) {
        rest = name.substr(5);
    } else if (name.rfind("title", 0) == 0) {
        rest = name.substr(5);
        title = true;
    } else {
        return false;
    }
    size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])))
        ++digits;
    if (digits == 0)
        return false;
    out.lineHeight = std::stoi(rest.substr(0, digits));
    const std::string tail = rest.substr(digits);
    const bool bold = tail.rfind("b", 0) == 0 || tail.find("bold") != std::string::npos;
    out.face = title ? kTitleFace : bold ? kTextFaceBold : kTextFace;
    return out.lineHeight > 0;
}

// The space and the range U+007F to U+009F are left out: 94 ASCII characters, then 96 Latin-1
// ones, 190 in all, always in this order.
std::u16string fontCharacters()
{
    std::u16string characters;
    for (char16_t c = u'!'; c <= u'~'; ++c)
        characters += c;
    for (char16_t c = 0xA0; c <= 0xFF; ++c)
        characters += c;
    return characters;
}

bool rasteriseFont(const FontStyle& style, FontGlyphs& out, std::string& error)
{
    if (!std::filesystem::exists(style.face)) {
        error = "the font file " + style.face +
                " is missing (install fonts-dejavu-core and fonts-comfortaa: tools/install-deps.sh)";
        return false;
    }
    Library ft;
    if (FT_Init_FreeType(&ft.library) != 0 || FT_New_Face(ft.library, style.face.c_str(), 0, &ft.face) != 0) {
        error = style.face + ": FreeType cannot open the face";
        return false;
    }
    // The em size that makes ascender plus descender fill the line, made
    // smaller until the tallest and the deepest character fit it together:
    // the accents of the title face's capitals reach far above its ascender.
    FT_Face face = ft.face;
    const double extent = double(face->ascender - face->descender);
    // The em is first computed from the face's metrics in font units; for 2048 units per em,
    // ascender 1900 and descender -500, a 32-pixel line starts at floor(32 * 2048 / 2400) = 27 and
    // steps down one pixel at a time.
    int em = int(std::floor(double(style.lineHeight) * double(face->units_per_EM) / extent));
    InkExtent ink;
    for (;; --em) {
        // Fails once em drops below 1, or when FreeType cannot set the size or render one of the
        // characters.
        if (em < 1 || FT_Set_Pixel_Sizes(face, 0, FT_UInt(em)) != 0 || !inkExtentOf(face, ink)) {
            error = style.face + ": no size draws the characters within " + std::to_string(style.lineHeight) +
                    " pixels";
            return false;
        }
        if (ink.above + ink.below <= style.lineHeight)
            break;
    }
    out.pixelSize = em;
    // The face's own baseline, moved only as far as the ink needs.
    const double scale = double(em) / double(face->units_per_EM);
    // The rounded ascender is clamped so the tallest ink still starts at row 0 or lower and the
    // deepest ink ends by the last row; the loop above made above plus below at most the line
    // height, so the clamp range is never empty.
    out.baseline = std::clamp(int(std::lround(double(face->ascender) * scale)), ink.above,
                              style.lineHeight - ink.below);
    // Cleared so that a reused FontGlyphs keeps no glyphs from an earlier font.
    out.glyphs.clear();
    out.description.clear();
    for (char16_t c : fontCharacters()) {
        // Each character is loaded again, because the measuring pass leaves only the last glyph in
        // the slot.
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
            error = style.face + ": no glyph for U+" + std::to_string(unsigned(c));
            return false;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // The cell is the advance, or the ink where that is wider (the bars
        // of "_" and "T" reach into their neighbours); the engine advances by
        // the cell.
        const int width = std::max({1, int((slot->advance.x + 32) >> 6), int(bitmap.width)});
        FramePicture frame;
        // The frame's name is its index, which is also the character's position in fontCharacters.
        frame.name = std::to_string(out.glyphs.size());
        // White with alpha 0, so only the coverage written into the alpha byte below makes
        // anything visible.
        frame.picture = Picture(width, style.lineHeight, 0x00FFFFFF);
        // A glyph that overhangs its advance (a negative bearing, a wide
        // italic-like tail) is moved inside the cell rather than cut.
        const int left = std::max(0, std::min(slot->bitmap_left, width - int(bitmap.width)));
        const int top = out.baseline - slot->bitmap_top;
        // Rows that would fall outside the picture are refused before any pixel is written.
        if (top < 0 || top + int(bitmap.rows) > style.lineHeight) {
            error = style.face + ": U+" + std::to_string(unsigned(c)) + " leaves the line it was measured in";
            return false;
        }
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const size_t y = size_t(top + int(row));
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const size_t x = size_t(left + int(column));
                // Rows are stepped by pitch, not width, because a bitmap row can hold more bytes
                // than pixels.
                const uint8_t coverage = bitmap.buffer[int(row) * bitmap.pitch + int(column)];
                // Only byte 3 of each pixel, the alpha, is set; red, green and blue stay 255 from
                // the fill.
                frame.picture.rgba[(y * size_t(width) + x) * 4 + 3] = coverage;
            }
        }
        out.glyphs.push_back(std::move(frame));
        if (!out.description.empty())
            out.description += u' ';
        out.description += c;
    }
    return true;
}

namespace {

// The one character a UTF-8 name holds (one or two bytes), or 0.
char16_t singleCharacter(const std::string& name)
{
    const auto byte = [&name](size_t i) { return static_cast<unsigned char>(name[i]); };
    if (name.size() == 1 && byte(0) < 0x80)
        return char16_t(byte(0));
    // Two-byte UTF-8 only: a lead of the form 110xxxxx and a continuation of the form 10xxxxxx,
    // with a lead of at least 0xC2 so that overlong forms of ASCII are refused; "é" (C3 A9) gives
    // U+00E9.
    if (name.size() == 2 && (byte(0) & 0xE0) == 0xC0 && (byte(1) & 0xC0) == 0x80 && byte(0) >= 0xC2)
        return char16_t(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F));
    return 0;
}

} // namespace

// Every picture is checked before the font is touched, so on an error all glyphs stay as they
// were. When two pictures name the same character, the later one wins because replacements are
// applied in order. The picture keeps its own width, so the cell the engine advances by changes
// with it.
bool replaceGlyphs(FontGlyphs& font, int lineHeight, const std::vector<FramePicture>& pictures, std::string& error)
{
    const std::u16string characters = fontCharacters();
    std::vector<std::pair<size_t, const Picture*>> replaced;
    for (const FramePicture& picture : pictures) {
        const char16_t c = singleCharacter(picture.name);
        // c is 0 for a name that is not one character; find gives the character's index, which is
        // also the index of its glyph frame.
        const size_t at = c != 0 ? characters.find(c) : std::u16string::npos;
        if (at == std::u16string::npos || at >= font.glyphs.size()) {
            error = "the glyph picture \"" + picture.name + "\" names no character of the font";
            return false;
        }
        if (picture.picture.height != lineHeight) {
            error = "the glyph picture \"" + picture.name + "\" is " + std::to_string(picture.picture.height) +
                    " pixels tall, the line " + std::to_string(lineHeight);
            return false;
        }
        replaced.emplace_back(at, &picture.picture);
    }
    for (const auto& [at, picture] : replaced)
        font.glyphs[at].picture = *picture;
    return true;
}

// Errors from reading or replacing pictures get the font name as a prefix, while a write failure
// replaces the error text. The animations read along with the pictures are discarded, because a
// font has none.
bool buildFont(const std::string& name, const std::string& base, std::string& error,
               const std::filesystem::path& pictures)
{
    FontStyle style;
    if (!fontStyleOf(name, style)) {
        error = "the font name " + name + " gives no face and size";
        return false;
    }
    FontGlyphs glyphs;
    if (!rasteriseFont(style, glyphs, error))
        return false;
    if (!pictures.empty()) {
        std::vector<FramePicture> drawn;
        std::vector<AtlasAnimation> unused;
        if (!readFramePictures(pictures, drawn, unused, error) ||
            !replaceGlyphs(glyphs, style.lineHeight, drawn, error)) {
            error = name + ": " + error;
            return false;
        }
    }
    if (!writeAtlas(base, pack(glyphs.glyphs, 1, 1024), {}) ||
        !writeFontDescription(base + ".sym", glyphs.description)) {
        error = base + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace datagen
