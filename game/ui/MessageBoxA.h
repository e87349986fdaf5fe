// The game's own message box: a notice with OK or a question with Yes and
// No. Yes acts by the name of the button that asked.
#pragma once

#include "engine/core/String.h"
#include "engine/ui/Window.h"

#include <cstdint>

namespace velmara::ui {
class Button;
class Text;
} // namespace velmara::ui
namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class MessageBoxA : public velmara::ui::Window {
public:
    static constexpr uint32_t kNotice = 0;
    static constexpr uint32_t kQuestion = 1;

    // Built hidden, centred, on "interface/common.tai".
    MessageBoxA();
    ~MessageBoxA() override;

    // The title and text, already localised; the kind's buttons shown at
    // once (Yes and No for a question, OK for a notice); requester, the
    // button whose press asked (null for none), is held until the next
    // setup. The caller then opens the box.
    void setup(const velmara::String& titleText, const velmara::String& bodyText, uint32_t boxKind,
               velmara::ui::Widget* requesterButton);

    // The buttons, then, while the box takes input, Enter and Escape.
    void update(float dt, velmara::ui::Point cursor) override;
    void draw() override;
    // OK and No close the box; Yes closes it and acts by the requester.
    void onEvent(uint32_t code, velmara::ui::Widget* sender) override;
    void onShow(bool shown) override;

    const velmara::ui::Widget* requester() const { return m_requester; }

    velmara::ui::Text* title = nullptr;
    velmara::ui::Text* text = nullptr;
    velmara::ui::Button* yes = nullptr;
    velmara::ui::Button* no = nullptr;
    velmara::ui::Button* ok = nullptr;
    uint32_t kind = kNotice;

private:
    // What Yes does, by the name of the button that asked.
    void answerYes();

    velmara::video::TextureAtlas* m_atlas = nullptr;
    // Counted: the button may belong to a window deleted before the box
    // is set up again.
    velmara::ui::Widget* m_requester = nullptr;
    bool m_open = false;
};

extern MessageBoxA* g_messageBox;

} // namespace ruvo
