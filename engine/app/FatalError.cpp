// The three code tables between the engine's small codes and the box.
#include "engine/app/FatalError.h"

#include "engine/core/Text.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"

#include <memory>

namespace velmara::app {

namespace {

platform::UINT iconFlag(int icon)
{
    switch (icon) {
    case 1: return platform::MB_ICONHAND;
    case 2: return platform::MB_ICONQUESTION;
    case 3: return platform::MB_ICONEXCLAMATION;
    case 4: return platform::MB_ICONASTERISK;
    default: return 0;
    }
}

platform::UINT buttonsFlag(int buttons)
{
    switch (buttons) {
    case 1: return platform::MB_OKCANCEL;
    case 2: return platform::MB_ABORTRETRYIGNORE;
    case 3: return platform::MB_YESNOCANCEL;
    case 4: return platform::MB_YESNO;
    case 5: return platform::MB_RETRYCANCEL;
    case 6: return platform::MB_CANCELTRYCONTINUE;
    case 7: return platform::MB_HELP;
    default: return platform::MB_OK;
    }
}

int pressedCode(int pressed)
{
    switch (pressed) {
    case platform::IDCANCEL: return 1;
    case platform::IDABORT: return 2;
    case platform::IDRETRY: return 3;
    case platform::IDIGNORE: return 4;
    case platform::IDYES: return 5;
    case platform::IDNO: return 6;
    case platform::IDCLOSE: return 7;
    case platform::IDHELP: return 8;
    case platform::IDTRYAGAIN: return 9;
    case platform::IDCONTINUE: return 10;
    default: return 0;
    }
}

// UTF-16 copy of text, or null for an empty text.
std::unique_ptr<char16_t[]> toWide(const String& text)
{
    if (text.empty()) {
        return nullptr;
    }
    const unsigned count = text.length() + 1;  // never more units than bytes
    std::unique_ptr<char16_t[]> wide(new char16_t[count]);
    utf8ToWide(wide.get(), count, text.c_str());
    return wide;
}

} // namespace

int showFatalError(const String& caption, int icon, int buttons, const String& text)
{
    const std::unique_ptr<char16_t[]> wideCaption = toWide(caption);
    const std::unique_ptr<char16_t[]> wideText = toWide(text);
    const platform::UINT style = iconFlag(icon) + buttonsFlag(buttons) + platform::MB_TOPMOST + platform::MB_TASKMODAL;
    const int pressed = platform::MessageBoxW(platform::GetActiveWindow(), wideText.get(), wideCaption.get(), style);
    // A box that was never shown returns 0, which no button gives; reading
    // it as OK would let an assert continue and a question pass as answered.
    if (pressed == 0) {
        return kFatalErrorNoAnswer;
    }
    return pressedCode(pressed);
}

} // namespace velmara::app
