// The readers' common part: the extension list.
#include "engine/sound/ISoundReader.h"

#include <cstring>

namespace velmara::sound {

ISoundReader::ISoundReader(const char* extensionList) : extensions(extensionList), extensionCount(0)
{
    if (!extensions)
        return;
    for (const char* text = extensions; *text; text += std::strlen(text) + 1)
        ++extensionCount;
}

void ISoundReader::close(SoundFormat*) {}

} // namespace velmara::sound
