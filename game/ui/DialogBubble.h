// The dialog bubble of the scenario lines over the world map, the ceremonial area and the level.
#pragma once

#include "engine/core/String.h"
#include "engine/ui/Window.h"

namespace ruvo {

class DialogBubble : public velmara::ui::Window {
public:
    // When a line is open: plays "sound/dialog_close.ogg", posts
    // "dialog_close" with the key the line was opened with, and closes it.
    void close();

    // Non-zero while a line is open.
    uint8_t open = 0;
    velmara::String lineKey;
};

extern DialogBubble* g_dialogBubble;

} // namespace ruvo
