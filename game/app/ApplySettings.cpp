// Placeholder for bringing the ini settings into the running game; the
// window, sound and cursor code that takes them is not built yet.
#include "game/app/Profiles.h"

namespace ruvo {

void applySettings()
{
}

} // namespace ruvo
