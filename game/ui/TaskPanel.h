// The panel of the level's three tasks.
#pragma once

#include "game/ui/InterfaceWindow.h"

namespace ruvo {

class TaskPanel : public InterfaceWindow {
public:
    using InterfaceWindow::update;
    void update(float seconds) { InterfaceWindow::update(seconds, &kNoCursor); }

    // left, top, right, bottom in target pixels.
    int32_t rect[4] = {0, 0, 0, 0};
};

extern TaskPanel* g_taskPanel;

} // namespace ruvo
