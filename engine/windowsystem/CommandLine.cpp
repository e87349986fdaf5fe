// The program's arguments, split from the command line and made UTF-8.
#include "engine/windowsystem/CommandLine.h"

#include "engine/core/Text.h"
#include "platform/window/CommandLine.h"

namespace velmara::app {

bool commandLineArguments(int* count, char*** arguments)
{
    const char16_t* line = platform::GetCommandLineW();
    if (line == nullptr)
        return false;
    int n = 0;
    char16_t** wide = platform::CommandLineToArgvW(line, &n);
    if (wide == nullptr)
        return false;
    if (count != nullptr)
        *count = n;
    if (arguments != nullptr) {
        *arguments = nullptr;
        if (n >= 1) {
            char** list = new char*[static_cast<unsigned>(n) + 1];
            for (int i = 0; i < n; ++i) {
                // Three bytes for each UTF-16 unit, and one for the end.
                unsigned size = 3 * velmara::wideLength(wide[i]) + 1;
                list[i] = new char[size];
                list[i][0] = 0;
                velmara::wideToUtf8(list[i], size, wide[i]);
            }
            list[n] = nullptr;
            *arguments = list;
        }
    }
    platform::LocalFree(wide);
    return true;
}

} // namespace velmara::app
