// The loading screen of a level: its background picture, "loading" above,
// and a wooden panel whose bar fills behind the level's number and name
// while the level loads stage by stage.
#pragma once

#include "engine/core/String.h"
#include "engine/ui/Window.h"

namespace velmara::ui {
class Image;
class Progess;
class Text;
}

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class LoadingScreen : public velmara::ui::Window {
public:
    // The panel's frame and the bar's frame in "interface/loading.tai".
    static constexpr uint32_t kPanelFrame = 1;
    static constexpr uint32_t kBarFrame = 2;

    // Background "interface/loading_background.jpg", atlas
    // "interface/loading.tai"; either may be missing, which leaves its
    // pictures out.
    LoadingScreen();
    ~LoadingScreen() override;

    // The title line; laid out again at the next update.
    void setText(const velmara::String& value);
    // Held to 0..1.
    void setProgress(float value);

    const velmara::String& text() const { return m_text; }
    float progress() const;

    velmara::ui::Image* background = nullptr;
    velmara::ui::Image* panel = nullptr;
    velmara::ui::Progess* bar = nullptr;
    velmara::ui::Text* title = nullptr;
    velmara::ui::Text* caption = nullptr;

private:
    velmara::video::TextureAtlas* m_backgroundAtlas = nullptr;
    velmara::video::TextureAtlas* m_atlas = nullptr;
    velmara::String m_text;
};

extern LoadingScreen* g_loadingScreen;

} // namespace ruvo
