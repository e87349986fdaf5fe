// Sound instances.
#include "engine/sound/Instance.h"

namespace velmara::sound {

Instance::Instance(uint32_t groupNumber) : group(groupNumber) {}

Instance::~Instance() = default;

bool Instance::play(bool loopFlag, float startSeconds)
{
    if (playing)
        return false;
    // Start and loop are in place before the driver can see playing.
    start = startSeconds;
    loop = loopFlag ? 1 : 0;
    paused = 0;
    playing = 1;
    return true;
}

Instance2D::Instance2D(uint32_t groupNumber) : Instance(groupNumber) {}

} // namespace velmara::sound
