// Text labels: markup, line breaking, clipping to the box and glyph quads.
#include "engine/video/TextLabel.h"

#include "engine/core/Text.h"
#include "engine/video/Font.h"
#include "engine/video/IDriver.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/VertexBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace velmara::video {

namespace {

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kSpace = u' ';
constexpr char16_t kCaret = u'^';

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The channel value of a markup digit: 0 gives 3, 9 gives 255.
uint32_t channelOf(char16_t digit)
{
    return 28u * uint32_t(digit - u'0') + 3u;
}

} // namespace

// The colour and slant that markup changes while a text is walked.
struct TextLabel::Pen {
    // Digit markup replaces the low three bytes and keeps the top byte; ^C restores m_color whole.
    uint32_t color;
    // In pixels, how far the top edge of each quad is shifted right of its bottom edge.
    int32_t slant;
};

// No text or vertex buffer exists until setText or allocateGlyphs; until then rebuild draws
// nothing.
TextLabel::TextLabel(Font* font)
{
    setFont(font);
    m_lineStep = font ? font->lineHeight() : 0;
}

TextLabel::~TextLabel()
{
    destroy();
}

void TextLabel::setFont(Font* font)
{
    // The texture check runs before the equality test, so passing the current font again still
    // registers its texture if the driver lacks it.
    if (font && font->atlas() && font->atlas()->texture() && g_driver &&
        !g_driver->isTextureRegistered(font->atlas()->texture()))
        g_driver->registerTexture(font->atlas()->texture());
    // m_lineStep is not touched here, so a new font keeps the old step until setSpacing runs.
    if (font == m_font)
        return;
    m_font = font;
    m_dirty = 1;
}

void TextLabel::setText(const String& text)
{
    setText(text.c_str());
}

void TextLabel::setText(const char* text)
{
    // Null text is treated as empty, giving length 0 and no glyphs.
    if (!text)
        text = "";
    const uint32_t count = utf8Length(text);
    // Buffers grow only when the character count reaches the capacity in code units. Example: 5
    // characters into capacity 0 call allocateGlyphs(6), giving 12 units and 72 vertices.
    if (m_capacity <= count)
        allocateGlyphs(count + 1);
    // The length is what the conversion wrote: a character beyond U+FFFF
    // or a broken sequence takes more code units than one, and every unit
    // may become a glyph whose vertices must lie in the locked range.
    const char16_t* end = m_text ? utf8ToWide(m_text, m_capacity, text) : nullptr;
    // When allocation failed, m_text is null and the length stays 0.
    m_length = end ? static_cast<uint32_t>(end - m_text) : 0;
    m_dirty = 1;
}

void TextLabel::setColor(uint32_t color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_dirty = 1;
}

void TextLabel::setAlignment(uint32_t flags)
{
    if (flags == m_alignment)
        return;
    m_alignment = flags;
    m_dirty = 1;
}

void TextLabel::setBoxSize(int32_t width, int32_t height)
{
    if (width == m_boxWidth && height == m_boxHeight)
        return;
    m_boxWidth = width;
    m_boxHeight = height;
    m_dirty = 1;
}

void TextLabel::setSpacing(int32_t letterSpacing, int32_t extraLineSpacing)
{
    // The comparison uses the full step, font height included, so only a real change marks the
    // label dirty.
    const int32_t step = extraLineSpacing + (m_font ? m_font->lineHeight() : 0);
    if (letterSpacing == m_letterSpacing && step == m_lineStep)
        return;
    m_letterSpacing = letterSpacing;
    m_lineStep = step;
    m_dirty = 1;
}

void TextLabel::setWordWrap()
{
    if (m_wordWrap)
        return;
    m_wordWrap = 1;
    m_dirty = 1;
}

void TextLabel::setPosition(int32_t x, int32_t y)
{
    m_x = x;
    m_y = y;
}

void TextLabel::setTextOffset(int32_t x, int32_t y)
{
    if (x == m_textOffsetX && y == m_textOffsetY)
        return;
    m_textOffsetX = x;
    m_textOffsetY = y;
    m_dirty = 1;
}

void TextLabel::allocateGlyphs(uint32_t characterCount)
{
    // destroy runs first, so a failed allocation leaves capacity 0 and every later setText tries
    // again.
    destroy();
    // Each character may take two code units; the limit keeps the vertex
    // count (six a unit) within 32 bits.
    constexpr uint32_t kMaxCharacters = 0x7FFFFFFFu / 12u;
    // 178956970 characters, times 2 units and 6 vertices, stay below 2^31.
    if (characterCount > kMaxCharacters)
        characterCount = kMaxCharacters;
    const uint32_t capacity = 2 * characterCount;
    // The extra unit holds the terminator that the conversion and every scan stop at.
    m_text = new (std::nothrow) char16_t[capacity + 1];
    if (!m_text)
        return;
    m_text[0] = 0;
    m_capacity = capacity;
    m_length = 0;
    // If this fails, the text is kept but rebuild finds no buffer and draws nothing.
    m_vertexBuffer = new (std::nothrow) VertexBuffer(capacity * 6, true);
    if (!m_vertexBuffer)
        return;
    // Zeroed, so vertices past the written glyphs hold zeros.
    if (m_vertexBuffer->data())
        std::memset(static_cast<void*>(m_vertexBuffer->data()), 0, sizeof(Vertex) * m_vertexBuffer->vertexCount());
    if (g_driver)
        g_driver->registerVertexBuffer(m_vertexBuffer);
    m_dirty = 1;
}

void TextLabel::destroy()
{
    if (m_vertexBuffer) {
        if (g_driver)
            g_driver->unregisterVertexBuffer(m_vertexBuffer);
        // The buffer is unregistered before it is released, and released, not deleted.
        m_vertexBuffer->release();
        m_vertexBuffer = nullptr;
    }
    delete[] m_text;
    m_text = nullptr;
    m_capacity = 0;
    m_length = 0;
    m_glyphCount = 0;
}

int32_t TextLabel::advanceOf(char16_t character) const
{
    return m_font ? m_font->advance(character) : 0;
}

uint32_t TextLabel::markupAt(uint32_t position, Pen* pen) const
{
    // Reads up to three units past position; the terminator stops the tests below before they go
    // further.
    const char16_t* p = m_text + position;
    if (p[0] != kCaret)
        return 0;
    if (p[1] == u'C') {
        if (pen) {
            pen->color = m_color;
            pen->slant = 0;
        }
        return 2;
    }
    if (p[1] == u'I') {
        // Example: a space advance of 9 gives a slant of 4.
        if (pen)
            pen->slant = advanceOf(kSpace) >> 1;
        return 2;
    }
    // Each test stops at the terminator, so the reads stay in the text.
    if (isDigit(p[1]) && isDigit(p[2]) && isDigit(p[3])) {
        // Example: ^905 gives red 255, green 3 and blue 143, with the pen's top byte kept.
        if (pen)
            pen->color = (pen->color & 0xFF000000u) | (channelOf(p[1]) << 16) | (channelOf(p[2]) << 8) |
                         channelOf(p[3]);
        return 4;
    }
    return 0;
}

int32_t TextLabel::measureWord(uint32_t position, uint32_t* consumed) const
{
    int32_t width = 0;
    uint32_t i = position;
    // A word ends at any unit up to a space, including line feeds and the terminator; markup
    // inside it is skipped, so ^900red measures only red.
    while (m_text && m_text[i] > kSpace) {
        if (const uint32_t markup = markupAt(i, nullptr)) {
            i += markup;
            continue;
        }
        width += advanceOf(m_text[i]) + m_letterSpacing;
        ++i;
    }
    // Example: three glyphs of advance 8 with spacing 1 give 27, less the trailing 1, so 26.
    if (width > 0)
        width -= m_letterSpacing;
    if (consumed)
        *consumed = i - position;
    return width;
}

int32_t TextLabel::layoutLine(uint32_t start, uint32_t* next) const
{
    int32_t width = 0;
    uint32_t i = start;
    bool inWord = false;
    bool endedByText = true;  // a line feed or the end of the text, not a wrap
    // Without wrapping, only a line feed or the end of the text ends a line.
    while (m_text && m_text[i]) {
        const char16_t c = m_text[i];
        if (c == kLineFeed) {
            ++i;
            break;
        }
        // Other control units take no width.
        if (c < kSpace) {
            ++i;
            continue;
        }
        if (const uint32_t markup = markupAt(i, nullptr)) {
            i += markup;
            continue;
        }
        if (!m_wordWrap) {
            width += advanceOf(c) + m_letterSpacing;
            ++i;
            continue;
        }
        if (!inWord && c != kSpace) {
            uint32_t consumed = 0;
            const int32_t word = measureWord(i, &consumed);
            // A word that fits is taken whole, with the spacing before it.
            if (width + word <= m_boxWidth) {
                width += m_letterSpacing + word;
                i += consumed;
                continue;
            }
            // Only a line that already holds something can be ended before
            // the word, so every line takes at least one code unit.
            if (word <= m_boxWidth) {
                endedByText = false;
                break;
            }
            // A word wider than the box is broken glyph by glyph from here on, until the next
            // space.
            inWord = true;
        }
        if (c == kSpace)
            inWord = false;
        const int32_t advance = advanceOf(c);
        width += advance;
        // A glyph as wide as the box ends its own line after it is taken, so the loop always moves
        // forward.
        if (advance >= m_boxWidth) {
            ++i;
            endedByText = false;
            break;
        }
        // Example: box 20, width 18, advance 5 gives 23, so the glyph is backed out along with the
        // trailing spacing, and the line ends before it; a space there is consumed.
        if (width >= m_boxWidth) {
            width -= advance + m_letterSpacing;
            if (c == kSpace)
                ++i;
            endedByText = false;
            break;
        }
        width += m_letterSpacing;
        ++i;
    }
    // A wrapped line has already lost its trailing spacing; here it is removed for lines that end
    // at a line feed or the text's end.
    if (endedByText && width >= m_letterSpacing)
        width -= m_letterSpacing;
    if (next)
        *next = i;
    return width;
}

void TextLabel::emptyBounds()
{
    m_minX = INT32_MAX;
    m_minY = INT32_MAX;
    m_maxX = INT32_MIN;
    m_maxY = INT32_MIN;
}

void TextLabel::rebuild()
{
    if (!m_dirty)
        return;
    m_dirty = 0;
    // The flag is cleared first, so a failure below leaves no glyphs and empty bounds until
    // another change.
    m_glyphCount = 0;
    emptyBounds();
    if (!m_text || m_length == 0 || !m_font || !m_vertexBuffer)
        return;

    Pen pen{m_color, 0};
    int32_t penX = m_textOffsetX;
    int32_t penY = m_textOffsetY;
    const int32_t lineHeight = m_font->lineHeight();

    // Example: 3 lines, step 20, height 16 give a text height of 56; in a 100-high box, middle
    // adds 22 to penY and bottom adds 44.
    if (m_alignment & (kAlignBottom | kAlignMiddle)) {
        int32_t lines = 0;
        for (uint32_t pos = 0; m_text[pos];) {
            layoutLine(pos, &pos);
            ++lines;
        }
        const int32_t textHeight = (lines - 1) * m_lineStep + lineHeight;
        if (m_alignment & kAlignBottom)
            penY += m_boxHeight - textHeight;
        else
            penY += (m_boxHeight - textHeight) / 2;
    }

    // Every glyph consumes at least one code unit, so m_length quads always cover the text.
    Vertex* vertices = m_vertexBuffer->lock(0, m_length * 6);
    if (!vertices)
        return;
    const uint32_t maxGlyphs = m_length;
    const TextureAtlas* atlas = m_font->atlas();

    for (uint32_t pos = 0; m_text[pos];) {
        uint32_t next = pos;
        const int32_t lineWidth = layoutLine(pos, &next);
        const int32_t top = penY;

        // For lines wholly outside the box, markup is still applied, so colour and slant carry on
        // to the lines below.
        if (top > m_boxHeight || top + lineHeight < 0) {
            // Off the box: only the markup counts, for the lines below.
            for (uint32_t i = pos; i < next;) {
                const uint32_t markup = markupAt(i, &pen);
                i += markup ? markup : 1;
            }
            penY += m_lineStep;
            pos = next;
            continue;
        }

        // Vertical cut to the box, as fractions of the line height.
        float cutTop = 0.0f;
        float cutBottom = 0.0f;
        int32_t glyphTop = top;
        int32_t glyphBottom = top + lineHeight;
        // Example: line height 16 at top -4 gives cutTop 0.25, so each glyph's v range loses its
        // top quarter.
        if (lineHeight > 0) {
            if (glyphTop < 0) {
                cutTop = static_cast<float>(-glyphTop) / static_cast<float>(lineHeight);
                glyphTop = 0;
            }
            if (glyphBottom > m_boxHeight) {
                cutBottom = static_cast<float>(glyphBottom - m_boxHeight) / static_cast<float>(lineHeight);
                glyphBottom = m_boxHeight;
            }
        }
        const int32_t h = glyphBottom - glyphTop;

        // penX is set again for every line, ignoring m_textOffsetX. With none of these flags, the
        // offset applies to the first line only, because later lines start at 0.
        if (m_alignment & kAlignLeft)
            penX = 0;
        else if (m_alignment & kAlignRight)
            penX = m_boxWidth - lineWidth;
        else if (m_alignment & kAlignCenter)
            penX = (m_boxWidth - lineWidth) / 2;

        for (uint32_t i = pos; i < next;) {
            const char16_t c = m_text[i];
            if (c < kSpace) {
                ++i;
                continue;
            }
            if (const uint32_t markup = markupAt(i, &pen)) {
                i += markup;
                continue;
            }
            ++i;
            const int32_t advance = advanceOf(c);
            float uLeft = 0.0f, vTop = 0.0f, uRight = 0.0f, vBottom = 0.0f;
            const uint16_t glyph = m_font->glyph(c);
            // A character without a frame still gets a quad, with all texture coordinates 0.
            if (glyph != Font::kNoGlyph && atlas && glyph < atlas->frameCount()) {
                const AtlasFrame& frame = atlas->frames()[glyph];
                uLeft = frame.uLeft;
                vTop = frame.vTop;
                uRight = frame.uRight;
                vBottom = frame.vBottom;
            }
            // Glyphs outside the box, or beyond the quad limit, still move the pen.
            if (penX >= m_boxWidth || penX + advance + pen.slant <= 0 || m_glyphCount >= maxGlyphs) {
                penX += m_letterSpacing + advance;
                continue;
            }
            const float vSpan = vBottom - vTop;
            vTop += vSpan * cutTop;
            vBottom -= vSpan * cutBottom;

            int32_t x = penX;
            int32_t w = advance;
            const float uSpan = uRight - uLeft;
            // Example: x -3 with advance 12 moves uLeft a quarter of the span and leaves w 9 at x
            // 0.
            if (x < 0 && advance > 0) {
                uLeft += uSpan * (static_cast<float>(-x) / static_cast<float>(advance));
                w = advance + x;
                x = 0;
            }
            // Example: box 100, x 95, w 10, no slant gives visible 5, so uRight lands halfway.
            if (x + w + pen.slant > m_boxWidth && w > 0) {
                const int32_t visible = m_boxWidth - pen.slant - x;
                uRight = uLeft + (uRight - uLeft) * (static_cast<float>(visible) / static_cast<float>(w));
                w = visible;
            }

            const float left = static_cast<float>(x) - 0.5f;
            const float right = static_cast<float>(x + w) - 0.5f;
            const float upper = static_cast<float>(glyphTop) - 0.5f;
            const float lower = static_cast<float>(glyphTop + h) - 0.5f;
            const float slant = static_cast<float>(pen.slant);
            Vertex* quad = vertices + m_glyphCount * 6;
            // Only the top vertices take the slant, so the quad leans right. The two triangles are
            // 0-1-2 and 1-4-2.
            quad[0] = Vertex{left + slant, upper, 0.0f, pen.color, uLeft, vTop};
            quad[1] = Vertex{right + slant, upper, 0.0f, pen.color, uRight, vTop};
            quad[2] = Vertex{left, lower, 0.0f, pen.color, uLeft, vBottom};
            quad[3] = quad[1];
            quad[4] = Vertex{right, lower, 0.0f, pen.color, uRight, vBottom};
            quad[5] = quad[2];

            // Bounds are in box coordinates; m_x and m_y are not added.
            m_minX = std::min(m_minX, x);
            m_minY = std::min(m_minY, glyphTop);
            m_maxX = std::max(m_maxX, x + w + pen.slant);
            m_maxY = std::max(m_maxY, glyphTop + h);
            ++m_glyphCount;
            // After a left clip, x + w equals the old penX plus the advance, so spacing is
            // unchanged.
            penX = x + w + m_letterSpacing;
        }
        penX = 0;
        penY += m_lineStep;
        pos = next;
    }
    m_vertexBuffer->unlock();
}

} // namespace velmara::video
