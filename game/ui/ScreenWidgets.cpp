// The widget builders of the menu screens.
#include "game/ui/ScreenWidgets.h"

#include "engine/ui/Drawing.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextLabel.h"
#include "game/app/StringTable.h"

#include <cstring>

namespace ruvo {

namespace {

template <typename W>
W* adopt(velmara::ui::Widget* parent, W* widget)
{
    if (parent != nullptr) {
        velmara::ui::Widget::setParent(widget, parent);
        widget->release();
    }
    return widget;
}

} // namespace

velmara::ui::Button* addButton(velmara::ui::Widget* parent, velmara::video::TextureAtlas* atlas,
                               velmara::video::Font* font, const ButtonLooks& looks, const char* name,
                               velmara::ui::Point at)
{
    auto* button = new velmara::ui::Button(atlas, font);
    button->name = velmara::String(name);
    for (uint32_t look = 0; look < velmara::ui::Button::LOOK_COUNT; ++look) {
        button->setFrame(looks.frames[look], look);
        button->setColor(look, looks.captionColors[look], true);
    }
    button->position = at;
    button->updateAppearance();
    velmara::ui::takeFrameSize(button->body, button->size);
    if (button->caption != nullptr)
        button->caption->setText(localize(name));
    return adopt(parent, button);
}

velmara::ui::Text* addTitle(velmara::ui::Widget* parent, velmara::ui::Point at, velmara::ui::Size size,
                            const char* key)
{
    return addText(parent, "fonts/title75_ui", key, 0x44, at, size, velmara::ui::Point{0, 0}, 0xFF2B1D12);
}

void setBackground(velmara::ui::Window* window, velmara::video::TextureAtlas* atlas, uint32_t frame)
{
    velmara::ui::Image* image = addImage(window, atlas, frame, velmara::ui::Point{0, 0});
    window->size = image->size;
}

bool wasClicked(const velmara::ui::Window& window, const char* name)
{
    for (const velmara::ui::Window::Event& event : window.events()) {
        if (event.code == velmara::ui::EVENT_CLICKED && event.sender != nullptr &&
            std::strcmp(event.sender->name.c_str(), name) == 0)
            return true;
    }
    return false;
}

} // namespace ruvo

#include "game/ui/MessageBoxA.h"
#include "game/ui/ModalWindow.h"

namespace ruvo {

void askQuestion(const velmara::String& title, const velmara::String& body, velmara::ui::Widget* requester)
{
    if (g_messageBox == nullptr)
        return;
    // Yes acts by the requester's name (quit, delete the selected player).
    g_messageBox->setup(title, body, MessageBoxA::kQuestion, requester);
    openModal(g_messageBox);
}

} // namespace ruvo
