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
#include <cctype>
#include <utility>

namespace ruvo::test {

using velmara::video::TextLabel;

// Reads the eleven font names through the font cache and their ".png" pictures into glyph bands. A
// failed ASSERT returns from load at once, so the fonts after it stay unread and inkOf and
// glyphInk then count their whole line.
void FontInk::load()
{
    // Dropping the bands of an earlier load keeps only the fonts of this load as keys.
    m_bands.clear();
    for (const char* name : {"plain32bold", "plain38_context", "plain40_tooltip", "plain55_tooltip", "plain55_mainbar",
                             "plain40b_ui", "plain55b_ui", "plain56b_menu", "title20_ui", "title64_ui", "title75_ui"}) {
        const std::string path = std::string("fonts/") + name;
        velmara::video::Font* font = velmara::video::FontCache::get(path.c_str());
        ASSERT_NE(font, nullptr) << path;
        readBands(font, (path + ".png").c_str());
    }
}

// The union of the ink rows of every glyph in the label, measured from the top of its line. The
// band starts inverted (top INT32_MAX, bottom INT32_MIN), so a label with no inked glyph returns
// top > bottom. For example, a glyph inked over rows 3..20 and another over 8..26 give 3..26.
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
        // Glyph indices beyond the font's frame table add nothing.
        if (glyph >= found->second.size())
            continue;
        band.top = std::min(band.top, found->second[glyph].top);
        band.bottom = std::max(band.bottom, found->second[glyph].bottom);
    }
    return band;
}

FontInk::Band FontInk::glyphInk(const TextLabel& label, char16_t character) const
{
    const int32_t advance = label.font()->advance(character);
    const auto found = m_bands.find(label.font());
    const uint16_t glyph = label.font()->glyph(character);
    if (found == m_bands.end() || glyph >= found->second.size())
        return Band{0, label.font()->lineHeight(), 0, advance, advance};
    return found->second[glyph];
}

// Scans each atlas frame's rectangle of the font picture and keeps the inked rows and columns
// relative to the frame's top-left, indexed by frame. The map entry is only created after both
// asserts pass, so a font whose atlas or picture is missing gets no entry at all.
void FontInk::readBands(velmara::video::Font* font, const char* path)
{
    const velmara::video::TextureAtlas* atlas = font->atlas();
    ASSERT_NE(atlas, nullptr) << path;
    const Picture picture = readPicture(path);
    ASSERT_GT(picture.width, 0) << path;
    std::vector<Band>& bands = m_bands[font];
    bands.resize(atlas->frameCount());
    for (uint32_t f = 0; f < atlas->frameCount(); ++f) {
        const velmara::video::AtlasFrame& frame = atlas->frames()[f];
        // The width is kept even for a frame with no ink, whose top and left stay above its bottom
        // and right.
        bands[f].width = frame.right - frame.left;
        for (int32_t y = frame.top; y < frame.bottom; ++y) {
            for (int32_t x = frame.left; x < frame.right; ++x) {
                // Faint edge pixels of the antialiasing are no ink.
                if ((picture.argb(x, y) >> 24) > 48) {
                    bands[f].top = std::min(bands[f].top, y - frame.top);
                    bands[f].bottom = std::max(bands[f].bottom, y - frame.top + 1);
                    bands[f].left = std::min(bands[f].left, x - frame.left);
                    bands[f].right = std::max(bands[f].right, x - frame.left + 1);
                }
            }
        }
    }
}

// Yields the empty 0 x 0 picture when the file is missing, won't open, or isn't an A8R8G8B8 PNG;
// the size is only set once the pixels are read.
Picture readPicture(const char* path)
{
    Picture picture;
    velmara::filesystem::File* file = velmara::filesystem::findFile(velmara::String(path));
    if (file == nullptr || !(file->isOpen() || file->open()))
        return picture;
    velmara::video::PNGImageReader png;
    velmara::video::ImageInfo info;
    if (png.open(file, info) && info.format == velmara::video::Format::A8R8G8B8) {
        picture.pixels.resize(size_t(info.width) * size_t(info.height) * 4);
        // A single level whose row pitch is width * 4 bytes, matching the layout that
        // Picture::argb indexes.
        const velmara::video::LockedLevels::Entry level{picture.pixels.data(), uint32_t(info.width) * 4, 0};
        png.read(file, info, &level, 1);
        picture.width = int32_t(info.width);
        picture.height = int32_t(info.height);
    }
    // Reached on the format-mismatch path as well, so an opened file is always closed.
    file->close();
    return picture;
}

std::string numbers(int32_t a, int32_t b)
{
    return std::to_string(a) + ".." + std::to_string(b);
}

// Returns a zero Extent, with no faults, for a label that has no text, is empty, or has no font.
// Otherwise it repeats the label's layout to find where its lines and ink fall in the box.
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
            // Only characters that start a word are measured: a character above a blank whose
            // predecessor is a blank or that opens the text.
            if (text[i] <= u' ' || (i > 0 && text[i - 1] > u' '))
                continue;
            const int32_t word = label.measureWord(i, nullptr);
            if (word > width)
                faults.insert(named + ": a word " + std::to_string(word) + " wide breaks in a box " +
                              std::to_string(width) + " wide");
        }
    }

    std::vector<int32_t> lines;
    // Stops at a NUL before length. It also stops when layoutLine makes no progress, which keeps
    // the loop from running forever.
    for (uint32_t start = 0; start < label.length() && text[start] != 0;) {
        uint32_t next = start;
        lines.push_back(label.layoutLine(start, &next));
        if (next <= start)
            break;
        start = next;
    }
    const int32_t lineHeight = label.font()->lineHeight();
    // Every line but the last takes lineStep, and the last takes the full line height. For
    // example, 3 lines with a step of 40 and a height of 44 give 2 * 40 + 44 = 124.
    const int32_t textHeight = (int32_t(lines.size()) - 1) * label.lineStep() + lineHeight;
    int32_t top = label.textOffsetY();
    const uint32_t alignment = label.alignment();
    // Bottom alignment wins when both bits are set. Middle alignment may move the text up: a box
    // 100 high holding 124 adds (100 - 124) / 2 = -12.
    if (boundedY && (alignment & TextLabel::kAlignBottom))
        top += height - textHeight;
    else if (boundedY && (alignment & TextLabel::kAlignMiddle))
        top += (height - textHeight) / 2;
    // From the ink of the first line to that of the last.
    const FontInk::Band band = ink.inkOf(label);
    // A zero Extent is returned with no fault.
    if (band.top > band.bottom)
        return extent;  // blanks only
    extent.top = top + band.top;
    // The last line's top is top + textHeight - lineHeight, and its ink reaches band.bottom below
    // that.
    extent.bottom = top + textHeight - lineHeight + band.bottom;
    if (boundedY && (extent.top < 0 || extent.bottom > height))
        faults.insert(named + ": " + std::to_string(lines.size()) + " lines of ink span " +
                      numbers(extent.top, extent.bottom) + " in a box " + std::to_string(height) + " high");

    // Starting inverted lets the first line's min and max set both sides.
    extent.left = INT32_MAX;
    extent.right = INT32_MIN;
    for (size_t k = 0; k < lines.size(); ++k) {
        int32_t x = label.textOffsetX();
        // Left alignment ignores textOffsetX and wins over the other bits. Right and center only
        // apply in a bounded box; otherwise the offset stands.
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

// Walks each line's characters with the pen as the label draws them. It returns one Extent per
// line that leaves ink; lines with no ink are dropped.
std::vector<Extent> inkLines(const TextLabel& label, const FontInk& ink)
{
    std::vector<Extent> lines;
    const char16_t* text = label.text();
    if (text == nullptr || label.length() == 0 || label.font() == nullptr)
        return lines;
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    std::vector<int32_t> widths;
    // The character span of each line is kept as well as its width, because the pen walk below
    // needs the characters.
    for (uint32_t start = 0; start < label.length() && text[start] != 0;) {
        uint32_t next = start;
        widths.push_back(label.layoutLine(start, &next));
        spans.emplace_back(start, next);
        if (next <= start)
            break;
        start = next;
    }
    const int32_t textHeight = (int32_t(spans.size()) - 1) * label.lineStep() + label.font()->lineHeight();
    const uint32_t alignment = label.alignment();
    const bool boundedX = label.boxWidth() < TextLabel::kUnboundedBox;
    const bool boundedY = label.boxHeight() < TextLabel::kUnboundedBox;
    int32_t top = label.textOffsetY();
    if (boundedY && (alignment & TextLabel::kAlignBottom))
        top += label.boxHeight() - textHeight;
    else if (boundedY && (alignment & TextLabel::kAlignMiddle))
        top += (label.boxHeight() - textHeight) / 2;
    // Each line's top moves down by lineStep, matching textHeight above.
    for (size_t k = 0; k < spans.size(); ++k, top += label.lineStep()) {
        int32_t x = label.textOffsetX();
        if (alignment & TextLabel::kAlignLeft)
            x = 0;
        else if (boundedX && (alignment & TextLabel::kAlignRight))
            x = label.boxWidth() - widths[k];
        else if (boundedX && (alignment & TextLabel::kAlignCenter))
            x = (label.boxWidth() - widths[k]) / 2;
        Extent line{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        // The label's markup and control characters draw nothing; the
        // others advance the pen as TextLabel::rebuild moves it.
        for (uint32_t i = spans[k].first; i < spans[k].second; ++i) {
            const char16_t c = text[i];
            if (c < u' ')
                continue;
            // "^C" and "^I" skip two characters, and a caret followed by three digits skips four.
            // Any other caret is drawn and advances the pen like a letter.
            if (c == u'^' && i + 1 < spans[k].second) {
                const char16_t n = text[i + 1];
                if (n == u'C' || n == u'I') {
                    ++i;
                    continue;
                }
                if (i + 3 < spans[k].second && std::isdigit(n) && std::isdigit(text[i + 2]) &&
                    std::isdigit(text[i + 3])) {
                    i += 3;
                    continue;
                }
            }
            const int32_t advance = label.font()->advance(c);
            const FontInk::Band glyph = ink.glyphInk(label, c);
            if (c != u' ' && glyph.top < glyph.bottom && glyph.width > 0) {
                // Frame columns are stretched over the advance, rounding the left edge down and
                // the right edge up. For example, right 7 in a frame 8 wide with an advance of 10
                // gives (70 + 7) / 8 = 9.
                line.left = std::min(line.left, x + glyph.left * advance / glyph.width);
                line.right = std::max(line.right, x + (glyph.right * advance + glyph.width - 1) / glyph.width);
                line.top = std::min(line.top, top + glyph.top);
                line.bottom = std::max(line.bottom, top + glyph.bottom);
            }
            // Blanks and inkless glyphs still move the pen.
            x += advance + label.letterSpacing();
        }
        if (line.left < line.right)
            lines.push_back(line);
    }
    return lines;
}

} // namespace ruvo::test
