// The costs-and-yields part of a tooltip: a line of requirements, an arrow
// and a line of yields. The tooltip and the exchangers' speech clouds show
// it.
#pragma once

#include "engine/video/Sprite.h"
#include "engine/video/TextLabel.h"

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

struct TooltipText {
    static constexpr uint32_t kArrowFrame = 36;

    // Both labels in "fonts/plain55_tooltip", white; the arrow on frame 36
    // of common, an atlas of "interface/common.tai" that the caller keeps.
    explicit TooltipText(velmara::video::TextureAtlas* common);
    TooltipText(const TooltipText&) = delete;
    TooltipText& operator=(const TooltipText&) = delete;

    // The arrow's frame is there to be drawn.
    bool hasArrowFrame() const { return arrowFrame; }

    velmara::video::TextLabel costLabel;
    velmara::video::Sprite arrow;
    velmara::video::TextLabel yieldLabel;
    bool hasCosts = false;
    bool hasYields = false;
    bool arrowFrame = false;
};

} // namespace ruvo
