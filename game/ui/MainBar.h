// The bar of the level's stock, time and menu button.
#pragma once

#include "engine/ui/Window.h"
#include "engine/core/String.h"

namespace ruvo {

class MainBar : public velmara::ui::Window {
public:
    // point: the cursor in target pixels.
    void updateFromLevel(float dt, velmara::ui::Point point) { update(dt, point); }
    bool containsPoint(velmara::ui::Point point) const;
    // The tooltip text for the point; empty where the bar has none.
    velmara::String tooltipAt(velmara::ui::Point point) const;
    velmara::ui::Point tooltipAnchor(velmara::ui::Point point) const;

    // left, top, right, bottom in target pixels.
    int32_t rect[4] = {0, 0, 0, 0};
};

extern MainBar* g_mainBar;

} // namespace ruvo
