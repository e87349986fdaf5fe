// The volumes of the three sound groups and the master volume, which the
// main thread sets and the sound thread reads once a pass.
#pragma once

#include <atomic>

namespace velmara::sound {

// Groups 0, 1 and 2, then the master; each 0..1.
extern std::atomic<float> g_groupVolumes[4];

} // namespace velmara::sound
