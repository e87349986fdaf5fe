// The costs-and-yields part of the tooltips.
#include "game/ui/TooltipText.h"

#include "engine/video/FontCache.h"

namespace ruvo {

TooltipText::TooltipText(velmara::video::TextureAtlas* common)
    : costLabel(velmara::video::FontCache::get("fonts/plain55_tooltip")),
      arrow(common),
      yieldLabel(velmara::video::FontCache::get("fonts/plain55_tooltip"))
{
    // A frame the atlas lacks is not drawn: frame 0 would show another picture.
    arrowFrame = arrow.setFrame(kArrowFrame);
}

} // namespace ruvo
