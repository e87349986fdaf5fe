// The texts and pictures the game's windows are built of, made and hung
// under their parent in one call.
#pragma once

#include "engine/ui/Geometry.h"

#include <cstdint>

namespace velmara::ui {
class Image;
class Text;
class Widget;
}

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

// A text in the font of that name ("fonts/..."; a missing font draws
// nothing) showing the localised key (null: empty until set), in colour
// color both enabled and disabled. offset is where the first line's top
// starts in the box: the layouts give it from the baseline, which in our
// fonts lies a line height lower, so they pass it with that line height
// taken away.
velmara::ui::Text* addText(velmara::ui::Widget* parent, const char* font, const char* key, uint32_t alignment,
                           velmara::ui::Point position, velmara::ui::Size size,
                           velmara::ui::Point offset = velmara::ui::Point{0, 0}, uint32_t color = 0xFFFFFFFF);

// Whether the atlas (may be null) has that frame.
bool hasFrame(const velmara::video::TextureAtlas* atlas, uint32_t frame);

// A picture of one frame of the atlas (not owned), sized by the frame; of
// nothing when the atlas lacks the frame. The parent (null: none, the
// caller's) holds the only reference.
velmara::ui::Image* addImage(velmara::ui::Widget* parent, velmara::video::TextureAtlas* atlas, uint32_t frame,
                             velmara::ui::Point position);

} // namespace ruvo
