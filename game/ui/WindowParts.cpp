// Texts, pictures, buttons and sounds of the game's windows.
#include "game/ui/WindowParts.h"

#include "engine/sound/Sound.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Window.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/StringTable.h"

namespace ruvo {

namespace {

// Hangs the new widget under its parent, which then holds the only
// reference; without a parent the caller holds it.
template <typename Part>
Part* adopt(velmara::ui::Widget* parent, Part* part)
{
    if (parent != nullptr) {
        velmara::ui::Widget::setParent(part, parent);
        part->release();
    }
    return part;
}

} // namespace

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
    return adopt(parent, text);
}

void playInterfaceSound(const char* path)
{
    velmara::sound::playSound(velmara::String(path), 1.0f, 0.0f, 0.0f);
}

void playButtonSound()
{
    playInterfaceSound("sound/button_push.ogg");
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
    return adopt(parent, image);
}

void addBackground(velmara::ui::Window* window, velmara::video::TextureAtlas* atlas, uint32_t frame)
{
    velmara::ui::Image* image = addImage(window, atlas, frame, velmara::ui::Point{0, 0});
    window->size = image->size;
}

velmara::ui::Button* addButton(velmara::ui::Widget* parent, velmara::video::TextureAtlas* atlas,
                               velmara::video::Font* font, const ButtonLooks& looks, const char* name,
                               velmara::ui::Point at)
{
    auto* button = new velmara::ui::Button(atlas, font);
    button->name = name;
    for (uint32_t look = 0; look < velmara::ui::Button::LOOK_COUNT; ++look) {
        button->frames[look] = looks.frames[look];
        button->captionColors[look] = looks.captionColors[look];
    }
    button->position = at;
    button->updateAppearance();
    if (button->caption != nullptr) {
        button->caption->setSpacing(looks.captionLetterSpacing, 0);
        button->caption->setText(localize(name));
    }
    return adopt(parent, button);
}

} // namespace ruvo
