// The sound code's failure trace, silent in every build.
#include "engine/sound/Trace.h"

namespace velmara::sound {

void trace(const char*) {}

} // namespace velmara::sound
