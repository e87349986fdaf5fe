// The panel of the level's three tasks.
#pragma once

#include "game/ui/WindowFade.h"

namespace ruvo {

class TaskPanel : public velmara::ui::Window {
public:
    using velmara::ui::Window::update;
    // The panel takes no cursor: the level input reads its area instead.
    void update(float dt) { update(dt, kCursorTaken); }

    // left, top, right, bottom in target pixels.
    int32_t rect[4] = {0, 0, 0, 0};
};

extern TaskPanel* g_taskPanel;

} // namespace ruvo
