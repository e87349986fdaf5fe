// The one-time notice of a file that could not be written.
#include "game/app/SaveFailures.h"

#include <cstdio>
#include <string>
#include <vector>

namespace ruvo {

namespace {

std::vector<std::string> g_reportedPaths;

} // namespace

void reportFailedSave(const velmara::String& path)
{
    const std::string text(path.c_str());
    for (const std::string& reported : g_reportedPaths) {
        if (reported == text)
            return;
    }
    g_reportedPaths.push_back(text);
    std::fprintf(stderr, "ruvo: cannot write \"%s\"; it is tried again after the next change\n", text.c_str());
}

} // namespace ruvo
