// The dialog bubble of the scenario lines over the world map, the ceremonial area and the level.
#pragma once

#include "game/ui/InterfaceWindow.h"

namespace ruvo {

class DialogBubble : public InterfaceWindow {
public:
    // When a line is open: closes it.
    void close();

    // Non-zero while a line is open.
    uint8_t open = 0;
};

extern DialogBubble* g_dialogBubble;

} // namespace ruvo
