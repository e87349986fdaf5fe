// The tooltip of the level's objects, buttons and panels.
#pragma once

#include "game/ui/InterfaceWindow.h"
#include "engine/core/String.h"

namespace ruvo {

class Tooltip : public InterfaceWindow {
public:
    Tooltip() = default;
    using InterfaceWindow::update;
    void update(float seconds) { InterfaceWindow::update(seconds, &kNoCursor); }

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
