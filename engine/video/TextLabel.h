// One text in a bitmap font, laid out in a box into glyph quads of
// its own vertex buffer, with "^" markup for colour and slant.
#pragma once

#include "engine/core/String.h"

#include <climits>
#include <cstdint>

namespace velmara::video {

class Font;
class VertexBuffer;

// Laid out only by rebuild, and only after a change: a moved label keeps
// its vertices. The buffers only grow.
class TextLabel {
public:
    static constexpr uint32_t kAlignLeft = 0x01;
    static constexpr uint32_t kAlignRight = 0x02;
    static constexpr uint32_t kAlignCenter = 0x04;
    static constexpr uint32_t kAlignBottom = 0x20;
    static constexpr uint32_t kAlignMiddle = 0x40;
    static constexpr int32_t kUnboundedBox = 0x3FFFFFFF;

    explicit TextLabel(Font* font);
    ~TextLabel();
    TextLabel(const TextLabel&) = delete;
    TextLabel& operator=(const TextLabel&) = delete;

    // Makes sure the driver knows the font's texture.
    void setFont(Font* font);
    // UTF-8 text.
    void setText(const String& text);
    void setText(const char* text);
    void setColor(uint32_t color);
    void setAlignment(uint32_t flags);
    void setBoxSize(int32_t width, int32_t height);
    // The line step becomes the font's line height plus extraLineSpacing.
    void setSpacing(int32_t letterSpacing, int32_t extraLineSpacing);
    // Wrapping stays on once set.
    void setWordWrap();
    // A move needs no new layout.
    void setPosition(int32_t x, int32_t y);
    // Where the first line starts inside the box (scrolling).
    void setTextOffset(int32_t x, int32_t y);

    // Room for characterCount characters: new text and vertex buffers of
    // twice that, the old ones given up.
    void allocateGlyphs(uint32_t characterCount);
    // Lays the text out and writes the vertices, when something changed.
    void rebuild();
    // Gives the vertex buffer back to the driver and frees the text.
    void destroy();

    // Width of the word at position (markup takes none) and the code units
    // it spans.
    int32_t measureWord(uint32_t position, uint32_t* consumed) const;
    // Width of the line starting at start; next receives where the next
    // line starts.
    int32_t layoutLine(uint32_t start, uint32_t* next) const;

    Font* font() const { return m_font; }
    uint32_t color() const { return m_color; }
    int32_t x() const { return m_x; }
    int32_t y() const { return m_y; }
    int32_t boxWidth() const { return m_boxWidth; }
    int32_t boxHeight() const { return m_boxHeight; }
    int32_t textOffsetX() const { return m_textOffsetX; }
    int32_t textOffsetY() const { return m_textOffsetY; }
    int32_t letterSpacing() const { return m_letterSpacing; }
    int32_t lineStep() const { return m_lineStep; }
    uint32_t alignment() const { return m_alignment; }
    bool wordWrap() const { return m_wordWrap != 0; }
    bool isDirty() const { return m_dirty != 0; }
    int32_t minX() const { return m_minX; }
    int32_t minY() const { return m_minY; }
    int32_t maxX() const { return m_maxX; }
    int32_t maxY() const { return m_maxY; }
    const char16_t* text() const { return m_text; }
    uint32_t capacity() const { return m_capacity; }
    uint32_t length() const { return m_length; }
    uint32_t glyphCount() const { return m_glyphCount; }
    VertexBuffer* vertexBuffer() const { return m_vertexBuffer; }

private:
    struct Pen;

    // Code units of the markup at position, 0 when it is an ordinary
    // character; applies it to pen when given.
    uint32_t markupAt(uint32_t position, Pen* pen) const;
    int32_t advanceOf(char16_t character) const;
    void emptyBounds();

    Font* m_font = nullptr;
    uint32_t m_color = 0xFFFFFFFF;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_boxWidth = kUnboundedBox;
    int32_t m_boxHeight = kUnboundedBox;
    int32_t m_textOffsetX = 0;
    int32_t m_textOffsetY = 0;
    int32_t m_letterSpacing = 0;
    int32_t m_lineStep = 0;
    uint32_t m_alignment = kAlignLeft;
    uint8_t m_wordWrap = 0;
    uint8_t m_dirty = 1;
    int32_t m_minX = INT32_MAX;
    int32_t m_minY = INT32_MAX;
    int32_t m_maxX = INT32_MIN;
    int32_t m_maxY = INT32_MIN;
    char16_t* m_text = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_length = 0;
    uint32_t m_glyphCount = 0;
    VertexBuffer* m_vertexBuffer = nullptr;
};

} // namespace velmara::video
