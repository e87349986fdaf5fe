// Bitmap fonts rasterised by FreeType from the TrueType faces Debian ships:
// one glyph frame per character, as wide as the character's advance (or its
// ink, where wider) and as tall as the line, with the baseline at the same
// height in every frame and every character's ink whole inside its frame.
#pragma once

#include "tools/datagen/Atlas.h"

#include <filesystem>
#include <string>
#include <vector>

namespace datagen {

// What a font's name asks for: "plain32bold" is the text face in bold with
// a 32-pixel line, "title75_ui" the title face with a 75-pixel line. The
// number after the face word is the line height; a "b" right after it, or
// "bold" anywhere, asks for bold.
struct FontStyle {
    std::string face;  // the TrueType file
    int lineHeight = 0;
};

// False for a name without a face word ("plain", "title") and a number.
bool fontStyleOf(const std::string& name, FontStyle& out);

// The characters every font draws: printable ASCII from '!' and Latin-1
// from U+00A0. The space is the engine's word separator and has no glyph.
std::u16string fontCharacters();

struct FontGlyphs {
    std::vector<FramePicture> glyphs;  // one per character, named "0", "1", ...
    std::u16string description;        // the ".sym" text: the characters, blank-separated
    int baseline = 0;                  // from the top of every glyph frame
    int pixelSize = 0;                 // the em FreeType drew the glyphs at
};

// White glyphs whose alpha is FreeType's coverage. False with error set
// when the face file is missing or does not load.
bool rasteriseFont(const FontStyle& style, FontGlyphs& out, std::string& error);

// Draws characters as pictures instead of letters (the resource symbols of
// the tooltip font): each picture replaces the glyph of the one character
// its name holds (UTF-8), at the picture's width; it must be as tall as the
// line. False with error set, and the font unchanged, for a name that is
// not one character of the font or a picture of another height.
bool replaceGlyphs(FontGlyphs& font, int lineHeight, const std::vector<FramePicture>& pictures, std::string& error);

// The font as base".png", ".tai" and ".sym"; with a folder, the pictures
// its "atlas.xml" describes replace the glyphs they are named by.
bool buildFont(const std::string& name, const std::string& base, std::string& error,
               const std::filesystem::path& pictures = {});

} // namespace datagen
