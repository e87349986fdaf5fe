// Bitmap fonts: an atlas of glyph pictures and the "sym" description of
// which characters each of its frames draws.
#pragma once

#include "engine/core/FixedString.h"
#include "engine/core/String.h"

#include <cstdint>

namespace velmara::video {

class TextureAtlas;

// The glyph map covers every UTF-16 code unit, so a look-up is one index.
class Font {
public:
    static constexpr uint16_t kNoGlyph = 0xFFFF;
    // Bytes of a description that are read, and the code units they fill
    // with the terminating zero.
    static constexpr uint32_t kDescriptionBytes = 2046;
    static constexpr uint32_t kDescriptionUnits = kDescriptionBytes / 2 + 1;

    struct GlyphPair {
        char16_t character;
        uint16_t frame;
    };

    // The font of name: "name.sym" beside the atlas "name". Null, with
    // nothing left behind, when either is missing or they do not match.
    static Font* load(const char* name);
    // The description at path into buffer (kDescriptionUnits code units),
    // terminated; false when no provider has it or it does not open.
    static bool findDescription(const String& path, char16_t* buffer);

    // Takes over the atlas; count must be above 0.
    Font(const GlyphPair* pairs, uint32_t count, TextureAtlas* atlas);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Deletes the atlas, leaving the font without one.
    void release();

    const FixedString<32>& name() const { return m_name; }
    int32_t lineHeight() const { return m_lineHeight; }
    uint32_t defaultAdvance() const { return m_defaultAdvance; }
    TextureAtlas* atlas() const { return m_atlas; }
    // The atlas frame that draws the character, kNoGlyph for none.
    uint16_t glyph(char16_t character) const { return m_glyphs[character]; }
    // The frame's width, or the default advance without a glyph.
    int32_t advance(char16_t character) const;

private:
    FixedString<32> m_name;
    int32_t m_lineHeight = 0;
    uint32_t m_defaultAdvance = 0;
    uint16_t m_glyphs[65536];
    TextureAtlas* m_atlas;
};

// Deletes the font with its atlas; nothing for null.
void deleteFont(Font* font);

} // namespace velmara::video
