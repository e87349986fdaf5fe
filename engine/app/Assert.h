// The engine's assert: a failed condition goes to the installed assert
// handler, which decides between continuing and breaking.
#pragma once

#define VELMARA_ASSERT(condition) ((condition) ? (void)0 : ::velmara::app::assertFailed(#condition))

namespace velmara::app {

// Asks g_assertHandler about the failed condition's text. Breaking, or
// having no handler to ask, aborts the process; the crash filter then
// reports the stack of the failed assert.
void assertFailed(const char* text);

} // namespace velmara::app
