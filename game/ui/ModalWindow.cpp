// The shared parts of the modal windows.
#include "game/ui/ModalWindow.h"

#include "engine/input/Keyboard.h"
#include "engine/ui/Drawing.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Video.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/ui/WindowParts.h"

namespace ruvo {

namespace {

// The fade length handed to Widget::fade when a modal window opens or closes; the header gives it
// as a fade speed of plus or minus 4.
constexpr float kFadeSeconds = 0.25f;

} // namespace

void openModal(velmara::ui::Widget* window)
{
    if (window != nullptr)
        window->fade(true, kFadeSeconds);
}

void closeModal(velmara::ui::Widget* window)
{
    if (window != nullptr)
        window->fade(false, kFadeSeconds);
}

void showAtOnce(velmara::ui::Widget* widget, bool shown)
{
    if (widget != nullptr)
        widget->fade(shown, 0.0f);
}

void hideModal(velmara::ui::Widget* window)
{
    showAtOnce(window, false);
}

bool takesInput(const velmara::ui::Window& window)
{
    // A window fading in or standing still takes input; only a negative fade speed, a window on
    // its way out, is refused, and so is any window with a hidden parent.
    return velmara::ui::Widget::isShownWithParents(&window) && window.fadeSpeed >= 0.0f;
}

bool updateModal(velmara::ui::Window& window, float dt, velmara::ui::Point cursor)
{
    const bool input = takesInput(window);
    // The qualified call runs the base Window update and skips any override, so a derived window
    // can call updateModal from its own update without recursing.
    window.velmara::ui::Window::update(dt, input ? cursor : velmara::ui::NO_CURSOR);
    return input;
}

bool takeKeyEvent(uint32_t code)
{
    if (!velmara::input::keyboard::hasKeyEvent(code))
        return false;
    // The event is removed only when present, so a second caller in the same frame sees false and
    // cannot act on the key again.
    velmara::input::keyboard::removeKeyEvent(code);
    return true;
}

void playShowSound(bool shown, bool& open)
{
    // A repeated call with the same state plays nothing: hiding when open is already false stays
    // silent.
    if (shown == open)
        return;
    open = shown;
    playInterfaceSound(shown ? "sound/window_appear.ogg" : "sound/window_disappear.ogg");
}

uint8_t backdropAlpha(float effectiveAlpha, float darkest)
{
    // For example, an effective alpha of 0.5 with darkest 127 gives 63.5, which is cut to the byte
    // 63.
    const float byte = effectiveAlpha * darkest;
    // Written so that NaN lands on 0.
    if (!(byte > 0.0f))
        return 0;
    // Above-range products clamp: alpha 1 with darkest 300 gives 300, held at 255.
    return byte >= 255.0f ? 255 : static_cast<uint8_t>(byte);
}

void drawBackdrop(const velmara::ui::Widget& window, float darkest)
{
    velmara::video::IRender2D* render = velmara::video::g_render2D;
    // Without a renderer no dim is drawn, but drawOverBackdrop still draws the window itself.
    if (render == nullptr)
        return;
    const uint32_t alpha = backdropAlpha(window.getEffectiveAlpha(), darkest);
    // The byte goes in the top eight bits with zero colour bits, so the quad is black: 63 becomes
    // 0x3F000000.
    render->drawScreenQuad(alpha << 24, nullptr);
}

void drawOverBackdrop(velmara::ui::Window& window, float darkest)
{
    if (!window.isVisible())
        return;
    drawBackdrop(window, darkest);
    // The qualified call skips the window's own draw override, which would recurse if that
    // override called this function.
    window.velmara::ui::Window::draw();
}

void drawUnder(velmara::ui::Window& window, std::initializer_list<const velmara::ui::Widget*> over, float darkest)
{
    for (const velmara::ui::Widget* other : over) {
        if (other != nullptr && velmara::ui::Widget::isShownWithParents(other)) {
            // The dim is drawn only while this window is visible, and the return skips the
            // window's own draw in either case.
            if (window.isVisible())
                drawBackdrop(window, darkest);
            return;
        }
    }
    drawOverBackdrop(window, darkest);
}

void centreWindow(velmara::ui::Window& window)
{
    window.alignment = velmara::ui::ALIGN_CENTER | velmara::ui::ALIGN_MIDDLE;
    // A zero or negative render-target size falls back to the UI target size; the halving is done
    // in 64 bits, so a window larger than the target gets a negative offset without overflow, and
    // 1366x768 with a 400x300 window gives (483, 234).
    velmara::ui::Size target{g_renderTargetWidth, g_renderTargetHeight};
    if (target.width <= 0 || target.height <= 0)
        target = velmara::ui::targetSize();
    // As the window aligns itself when drawn; until the first draw its
    // update must see the cursor in the same place.
    window.position = velmara::ui::Point{
        static_cast<int32_t>((int64_t(target.width) - window.size.width) / 2),
        static_cast<int32_t>((int64_t(target.height) - window.size.height) / 2)};
}

} // namespace ruvo
