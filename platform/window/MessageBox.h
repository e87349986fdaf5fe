// Message boxes over SDL's message box, with Win32 flags and results.
#pragma once

#include "platform/window/Win32Types.h"

#include <string>
#include <vector>

namespace platform {

// Button sets.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_CANCELTRYCONTINUE = 0x6;
constexpr UINT MB_TYPEMASK = 0xF;
// Icons.
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;
// Default button.
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFBUTTON4 = 0x300;
constexpr UINT MB_DEFMASK = 0xF00;
// Modality and placement.
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_HELP = 0x4000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

// Pressed buttons.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// Shows a modal box and returns the pressed button's id; 0 when no box
// could be shown, and when the program is asked to end (SIGTERM, SIGINT)
// before an answer, which closes the box at once (caption and text then go
// to stderr). Null texts are empty; a null caption is "Error". Where
// runMessageBoxProcess runs, the box comes from a run of the program of
// its own, placed on its own rather than over owner.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// The first argument of a run of the program that only shows one box.
constexpr const char kMessageBoxRunArgument[] = "--velmara-message-box";

// For crash handlers: shows the box from a fresh run of the program's own
// executable and returns without waiting for the answer, so that nothing of
// the crashed process (its heap, its display connection) is needed. Safe
// inside a signal handler. Caption and text are UTF-8. Only a program whose
// main hands its arguments to runMessageBoxProcess first can be started so;
// elsewhere, and when the run cannot be started, the result is false.
// Nothing goes to standard error: the caller says there what it must. While
// a script runs the call is recorded as a MessageBoxW call instead.
bool spawnMessageBox(const char* caption, const char* text, UINT type);

// The first call of main. True when this run was started by spawnMessageBox
// or MessageBoxW: the box has been shown (or could not be), its answer has
// gone back to a MessageBoxW that waits, and main returns at once. False
// for any other run, which from then on may use spawnMessageBox.
bool runMessageBoxProcess(int argc, char** argv);

// One call of MessageBoxW as the test script saw it.
struct MessageBoxCall {
    HWND owner;
    std::u16string text;
    std::u16string caption;
    bool textNull;
    bool captionNull;
    UINT type;
};

// While a script runs no box is shown: each call is recorded and answered
// with the next scripted result (IDOK once the script is used up).
void beginMessageBoxScript(std::vector<int> results);
const std::vector<MessageBoxCall>& scriptedMessageBoxCalls();
void endMessageBoxScript();

} // namespace platform
