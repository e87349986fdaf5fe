// The level start banner.
#include "game/ui/LevelStartBanner.h"

#include "game/app/RenderTargetGlobals.h"
#include "game/ui/WindowParts.h"

namespace ruvo {

LevelStartBanner::LevelStartBanner()
{
    size = velmara::ui::Size{1366, 768 - 256};
    alignment = velmara::ui::ALIGN_CENTER | velmara::ui::ALIGN_MIDDLE;
    // The caption wraps within the narrowest target the game makes, centred
    // on the canvas: a wider box would leave its line ends off both sides.
    const velmara::ui::Size captionBox{kRenderTargetMinWidth, size.height};
    addText(this, "fonts/title64_ui", "start_level", 0x04,
            velmara::ui::Point{(size.width - captionBox.width) / 2, 0}, captionBox, velmara::ui::Point{-2, -2});
    alpha = 0.0f;
    fadeSpeed = 0.0f;
    onShow(false);
    update(1.0f, velmara::ui::NO_CURSOR);
}

LevelStartBanner::~LevelStartBanner() = default;

} // namespace ruvo
