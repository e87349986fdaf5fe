// The pause banner.
#include "game/ui/PauseBanner.h"

#include "engine/ui/Text.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/WindowFade.h"
#include "game/ui/WindowParts.h"

namespace ruvo {

PauseBanner::PauseBanner()
{
    // The full 1366x768 size makes the text, which spans the window, sit in the middle.
    size = velmara::ui::Size{1366, 768};
    alignment = velmara::ui::ALIGN_CENTER | velmara::ui::ALIGN_MIDDLE;
    addText(this, "fonts/title64_ui", "pause", 0x44, velmara::ui::Point{0, 0}, size, velmara::ui::Point{-2, -2});
    // Fading out from nothing, it stays unseen at first.
    fadeWindow(false, 1.0f, this);
}

PauseBanner::~PauseBanner() = default;

uint8_t PauseBanner::backdropAlpha(float effectiveAlpha)
{
    // The qualified name is needed because this static member hides the free function; 1.0 gives
    // 191.
    return ruvo::backdropAlpha(effectiveAlpha, kBackdropShare);
}

void PauseBanner::draw()
{
    drawOverBackdrop(*this, kBackdropShare);
}

} // namespace ruvo
