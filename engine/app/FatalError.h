// The engine's and the game's message box for fatal errors and questions.
#pragma once

#include "engine/core/String.h"

namespace velmara::app {

// Result of showFatalError when no box could be shown (no display, or the
// window layer failed): no button was pressed, so it matches none of 0-10.
constexpr int kFatalErrorNoAnswer = -1;

// Shows a modal, topmost box over the active window. icon 1-4: hand,
// question, exclamation, asterisk (else none); buttons 1-7: OK/Cancel,
// Abort/Retry/Ignore, Yes/No/Cancel, Yes/No, Retry/Cancel,
// Cancel/Try again/Continue, Help (else OK). Returns the pressed button:
// 0 OK, 1 Cancel, 2 Abort, 3 Retry, 4 Ignore, 5 Yes, 6 No, 7 Close, 8 Help,
// 9 Try again, 10 Continue; kFatalErrorNoAnswer when the box failed.
int showFatalError(const String& caption, int icon, int buttons, const String& text);

} // namespace velmara::app
