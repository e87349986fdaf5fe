// The credits.
#pragma once

#include "engine/ui/Window.h"

namespace ruvo {

class CreditsScreen : public velmara::ui::Window {
public:
    void restart() { ++restartCount; }
    void updateTexts() {}

    uint32_t restartCount = 0;
};

extern CreditsScreen* g_creditsScreen;

} // namespace ruvo
