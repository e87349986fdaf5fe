// Group and master volumes, full until the sound module sets them.
#include "engine/sound/GroupVolumes.h"

namespace velmara::sound {

std::atomic<float> g_groupVolumes[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace velmara::sound
