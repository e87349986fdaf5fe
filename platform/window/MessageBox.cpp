// Message boxes. SDL's box has no icons beyond error, warning and
// information and no placement flags; the Win32 flags are mapped onto what
// it has and the rest (topmost, modality) are accepted as given.
#include "platform/window/MessageBox.h"

#include "platform/system/LastError.h"
#include "platform/system/WideText.h"
#include "platform/window/Window.h"

#include <SDL.h>

#include <cstdio>

namespace platform {

namespace {

struct Script {
    bool running = false;
    std::vector<int> results;
    size_t next = 0;
    std::vector<MessageBoxCall> calls;
};

Script& script()
{
    static Script s;
    return s;
}

struct ButtonSet {
    int ids[4];
    const char* labels[4];
    int count;
};

ButtonSet buttonsOf(UINT type)
{
    ButtonSet set{};
    auto add = [&set](int id, const char* label) {
        set.ids[set.count] = id;
        set.labels[set.count] = label;
        ++set.count;
    };
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: add(IDOK, "OK"); add(IDCANCEL, "Cancel"); break;
    case MB_ABORTRETRYIGNORE: add(IDABORT, "Abort"); add(IDRETRY, "Retry"); add(IDIGNORE, "Ignore"); break;
    case MB_YESNOCANCEL: add(IDYES, "Yes"); add(IDNO, "No"); add(IDCANCEL, "Cancel"); break;
    case MB_YESNO: add(IDYES, "Yes"); add(IDNO, "No"); break;
    case MB_RETRYCANCEL: add(IDRETRY, "Retry"); add(IDCANCEL, "Cancel"); break;
    case MB_CANCELTRYCONTINUE: add(IDCANCEL, "Cancel"); add(IDTRYAGAIN, "Try Again"); add(IDCONTINUE, "Continue"); break;
    default: add(IDOK, "OK"); break;
    }
    if ((type & MB_HELP) != 0)
        add(IDHELP, "Help");
    return set;
}

Uint32 iconFlag(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

} // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    Script& s = script();
    if (s.running) {
        s.calls.push_back(MessageBoxCall{owner, text ? std::u16string(text) : std::u16string(),
                                         caption ? std::u16string(caption) : std::u16string(),
                                         text == nullptr, caption == nullptr, type});
        return s.next < s.results.size() ? s.results[s.next++] : IDOK;
    }

    std::string body = wideToDisplayText(text);
    std::string title = caption != nullptr ? wideToDisplayText(caption) : std::string("Error");
    ButtonSet set = buttonsOf(type);
    unsigned defaultIndex = ((type & MB_DEFMASK) >> 8);
    if (defaultIndex >= static_cast<unsigned>(set.count))
        defaultIndex = 0;
    bool hasCancel = false;
    SDL_MessageBoxButtonData buttons[4];
    for (int i = 0; i < set.count; ++i) {
        Uint32 flags = 0;
        if (static_cast<unsigned>(i) == defaultIndex)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (set.ids[i] == IDCANCEL || (set.count == 1 && set.ids[i] == IDOK)) {
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            hasCancel = true;
        }
        buttons[i] = SDL_MessageBoxButtonData{flags, set.ids[i], set.labels[i]};
    }
    SDL_MessageBoxData data{};
    data.flags = iconFlag(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = sdlWindowOf(owner);
    data.title = title.c_str();
    data.message = body.c_str();
    data.numbuttons = set.count;
    data.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    if (pressed < 0) {
        // Closed without a button: Windows reports the cancel button, or
        // the only one.
        pressed = hasCancel ? (set.count == 1 ? set.ids[0] : IDCANCEL) : set.ids[defaultIndex];
    }
    return pressed;
}

void beginMessageBoxScript(std::vector<int> results)
{
    Script& s = script();
    s.running = true;
    s.results = std::move(results);
    s.next = 0;
    s.calls.clear();
}

const std::vector<MessageBoxCall>& scriptedMessageBoxCalls()
{
    return script().calls;
}

void endMessageBoxScript()
{
    Script& s = script();
    s.running = false;
    s.results.clear();
    s.next = 0;
    s.calls.clear();
}

} // namespace platform
