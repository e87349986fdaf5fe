// The banner that covers the game while its window is not active: the
// screen darkened to at most three quarters and "pause" across it.
#pragma once

#include "engine/ui/Window.h"

namespace ruvo {

class PauseBanner : public velmara::ui::Window {
public:
    static constexpr float kBackdropShare = 191.0f;

    // Hidden until the window first loses the focus: built fading out
    // from nothing for a full second.
    PauseBanner();
    ~PauseBanner() override;

    // The backdrop over the whole target, then the text at the centre.
    void draw() override;

    // The backdrop's alpha byte at an effective alpha: e x 191, held
    // within 0..255.
    static uint8_t backdropAlpha(float effectiveAlpha);
};

extern PauseBanner* g_pauseBanner;

} // namespace ruvo
