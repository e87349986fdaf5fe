// The marker under the selected object of the level.
#pragma once

#include "game/ui/InterfaceWindow.h"

namespace ruvo {

class SelectionMarker : public InterfaceWindow {
public:
    using InterfaceWindow::update;
    // selection: the level's current selection, null for none.
    void update(const void* selection, float seconds);

    const void* selection = nullptr;
};

extern SelectionMarker* g_selectionMarker;

} // namespace ruvo
