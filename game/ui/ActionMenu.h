// The ring of action buttons around a clicked object.
#pragma once

#include "game/ui/InterfaceWindow.h"

namespace ruvo {

class ActionMenu : public InterfaceWindow {
public:
    ActionMenu() { alpha = 0.0f; shown = false; }
    bool isOpen() const { return object != nullptr; }
    void close() { object = nullptr; hideAtOnce(); }

    // The object the menu is open on; null while closed.
    const void* object = nullptr;
    // The action bit of the button under the cursor; 0 for none.
    uint32_t hoveredAction = 0;
};

extern ActionMenu* g_actionMenu;

} // namespace ruvo
