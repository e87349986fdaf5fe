// Where a label's letters lie as the shipped fonts draw them: the ink rows
// of every glyph read from the fonts' pictures, and a label laid out line
// by line as TextLabel::rebuild places it, with a fault for every line or
// word its box cuts. The caption and text checks over the data set share
// them.
#pragma once

#include "engine/video/TextLabel.h"


#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velmara::video {
class Font;
}

namespace ruvo::test {

// The rows of each glyph frame of the shipped fonts that hold ink: a line
// is as tall as its font, with room above for the accents of capitals and
// below for descenders, and only a cut through ink shows.
class FontInk {
public:
    struct Band {
        int32_t top = INT32_MAX;
        int32_t bottom = INT32_MIN;  // exclusive
        // The columns of the frame that hold ink, and the frame's width:
        // the label stretches the frame over the character's advance.
        int32_t left = INT32_MAX;
        int32_t right = INT32_MIN;  // exclusive
        int32_t width = 0;
    };

    // Every font the windows use, read from its picture in the packages;
    // again for each test, as the font cache starts empty each time.
    void load();

    // The ink of the characters of the label, from the top of its line.
    Band inkOf(const velmara::video::TextLabel& label) const;
    // The ink of one glyph frame of the label's font; a font not read
    // counts its whole line and advance.
    Band glyphInk(const velmara::video::TextLabel& label, char16_t character) const;

private:
    void readBands(velmara::video::Font* font, const char* path);

    std::map<const velmara::video::Font*, std::vector<Band>> m_bands;
};

// Where the laid-out text lies in its box, before any cut.
struct Extent {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A picture of the packages as A8R8G8B8 rows; none (0 x 0) when the file
// is missing or no PNG of that format.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    uint32_t argb(int32_t x, int32_t y) const
    {
        const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
};
Picture readPicture(const char* path);

// "a..b", for the faults.
std::string numbers(int32_t a, int32_t b);

// Lays the label out line by line as TextLabel::rebuild places it and adds
// a fault for every line or word the box cuts; where the ink lies in the
// box, from the first line's to the last line's.
Extent checkLabel(const velmara::video::TextLabel& label, const FontInk& ink, const std::string& where,
                  std::set<std::string>& faults);

// Where each line's letters leave ink as the label draws them, in its box:
// from the first inked column of the line's first letter to the last of
// its last, from the highest ink of the line's letters to the lowest
// (descenders too).
std::vector<Extent> inkLines(const velmara::video::TextLabel& label, const FontInk& ink);

} // namespace ruvo::test
