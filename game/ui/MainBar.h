// The bar of the level's stock, time and menu button.
#pragma once

#include "game/ui/InterfaceWindow.h"
#include "engine/core/String.h"

namespace ruvo {

class MainBar : public InterfaceWindow {
public:
    void updateFromLevel(float seconds, const CursorPoint* point) { update(seconds, point); }
    bool containsPoint(const CursorPoint& point) const;
    // The tooltip text for the point; empty where the bar has none.
    velmara::String tooltipAt(const CursorPoint& point) const;
    CursorPoint tooltipAnchor(const CursorPoint& point) const;

    // left, top, right, bottom in target pixels.
    int32_t rect[4] = {0, 0, 0, 0};
};

extern MainBar* g_mainBar;

} // namespace ruvo
