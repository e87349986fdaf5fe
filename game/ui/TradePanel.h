// The panel of a market's trades.
#pragma once

#include "game/ui/InterfaceWindow.h"

namespace ruvo {

class TradePanel : public InterfaceWindow {
public:
    TradePanel() { alpha = 0.0f; shown = false; }
    bool isOpen() const { return object != nullptr; }
    void close() { object = nullptr; hideAtOnce(); }

    const void* object = nullptr;
};

extern TradePanel* g_tradePanel;

} // namespace ruvo
