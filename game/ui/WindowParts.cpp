// Texts and pictures of the game's windows.
#include "game/ui/WindowParts.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/StringTable.h"

namespace ruvo {

velmara::ui::Text* addText(velmara::ui::Widget* parent, const char* font, const char* key, uint32_t alignment,
                           velmara::ui::Point position, velmara::ui::Size size, velmara::ui::Point offset,
                           uint32_t color)
{
    auto* text = new velmara::ui::Text(velmara::video::FontCache::get(font));
    text->position = position;
    text->size = size;
    text->colors[0] = color;
    text->colors[1] = color;
    text->label.setAlignment(alignment);
    text->label.setTextOffset(offset.x, offset.y);
    if (key != nullptr)
        text->label.setText(localize(key));
    velmara::ui::Widget::setParent(text, parent);
    text->release();
    return text;
}

bool hasFrame(const velmara::video::TextureAtlas* atlas, uint32_t frame)
{
    return atlas != nullptr && frame < atlas->frameCount();
}

velmara::ui::Image* addImage(velmara::ui::Widget* parent, velmara::video::TextureAtlas* atlas, uint32_t frame,
                             velmara::ui::Point position)
{
    // A frame the atlas lacks would show its first frame instead.
    auto* image = new velmara::ui::Image(hasFrame(atlas, frame) ? atlas : nullptr);
    image->frames[0] = frame;
    image->frames[1] = frame;
    image->updateAppearance();
    image->position = position;
    // Without a parent the caller holds the only reference.
    if (parent != nullptr) {
        velmara::ui::Widget::setParent(image, parent);
        image->release();
    }
    return image;
}

} // namespace ruvo
