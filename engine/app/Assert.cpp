// Breaking raises SIGABRT: a debugger stops there, and without one the
// crash filter writes the report.
#include "engine/app/Assert.h"

#include "engine/app/CoreApplication.h"

#include <cstdlib>

namespace velmara::app {

void assertFailed(const char* text)
{
    if (g_assertHandler && g_assertHandler(text)) {
        return;
    }
    std::abort();
}

} // namespace velmara::app
