// The loading screen: background, progress bar and the loading text.
#pragma once

#include "engine/ui/Window.h"
#include "engine/core/String.h"

namespace ruvo {

class LoadingScreen : public velmara::ui::Window {
public:
    // Background "interface/loading_background.jpg", atlas
    // "interface/loading.tai", the text of "loading".
    LoadingScreen();

    void setText(const velmara::String& value) { text = value; }
    // Held to 0..1.
    void setProgress(float value);

    velmara::String text;
    float progress = 0.0f;
};

extern LoadingScreen* g_loadingScreen;

} // namespace ruvo
