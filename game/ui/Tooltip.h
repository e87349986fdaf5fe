// The tooltip of the level's objects, buttons and panels.
#pragma once

#include "engine/core/String.h"

#include <cstdint>

namespace ruvo {

// A plain record drawn over everything else of its screen.
class Tooltip {
public:
    void update(float) {}
    void draw() {}

    // The text with its "R", "W", "F", "S", "M" and "U" amounts.
    void setRichText(const velmara::String& value) { title.clear(); text = value; }
    void setTitleAndText(const velmara::String& titleText, const velmara::String& value)
    {
        title = titleText;
        text = value;
    }
    void setText(const velmara::String& value) { text = value; }
    void setCostText(const velmara::String& value) { costText = value; }
    // Empties the title and the text: nothing shows.
    void clear()
    {
        title.clear();
        text.clear();
        costText.clear();
    }
    bool isEmpty() const { return title.length() == 0 && text.length() == 0; }
    void layout() { ++layoutCount; }

    velmara::String title;
    velmara::String text;
    velmara::String costText;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t layoutCount = 0;
};

extern Tooltip* g_tooltip;

} // namespace ruvo
