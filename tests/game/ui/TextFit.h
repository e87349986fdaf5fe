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
    };

    // Every font the windows use, read from its picture in the packages;
    // again for each test, as the font cache starts empty each time.
    void load();

    // The ink of the characters of the label, from the top of its line.
    Band inkOf(const velmara::video::TextLabel& label) const;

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

// "a..b", for the faults.
std::string numbers(int32_t a, int32_t b);

// Lays the label out line by line as TextLabel::rebuild places it and adds
// a fault for every line or word the box cuts; where the ink lies in the
// box, from the first line's to the last line's.
Extent checkLabel(const velmara::video::TextLabel& label, const FontInk& ink, const std::string& where,
                  std::set<std::string>& faults);

} // namespace ruvo::test
