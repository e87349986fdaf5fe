// The credits.
#pragma once

#include "game/ui/InterfaceWindow.h"

namespace ruvo {

class CreditsScreen : public InterfaceWindow {
public:
    void restart() { ++restartCount; }
    void updateTexts() {}

    uint32_t restartCount = 0;
};

extern CreditsScreen* g_creditsScreen;

} // namespace ruvo
