// The pause banner.
#include "game/ui/PauseBanner.h"

#include "engine/ui/Text.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Video.h"
#include "game/ui/WindowFade.h"
#include "game/ui/WindowParts.h"

namespace ruvo {

PauseBanner::PauseBanner()
{
    size = velmara::ui::Size{1366, 768};
    alignment = velmara::ui::ALIGN_CENTER | velmara::ui::ALIGN_MIDDLE;
    addText(this, "fonts/title64_ui", "pause", 0x44, velmara::ui::Point{0, 0}, size, velmara::ui::Point{-2, -2});
    fadeWindow(false, 1.0f, this);
}

PauseBanner::~PauseBanner() = default;

uint8_t PauseBanner::backdropAlpha(float effectiveAlpha)
{
    const float byte = effectiveAlpha * kBackdropShare;
    if (!(byte > 0.0f))
        return 0;
    return byte >= 255.0f ? 255 : static_cast<uint8_t>(byte);
}

void PauseBanner::draw()
{
    if (!isVisible())
        return;
    if (velmara::video::g_render2D != nullptr) {
        const uint32_t a = backdropAlpha(getEffectiveAlpha());
        velmara::video::g_render2D->drawScreenQuad(a << 24, nullptr);
    }
    Window::draw();
}

} // namespace ruvo
