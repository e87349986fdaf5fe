// Telling the player that a save file could not be written.
#pragma once

#include "engine/core/String.h"

namespace ruvo {

// Writes one line naming the path to stderr, the first time that path
// fails; later failures of it stay quiet, so that a folder that stays
// unwritable is named once, not at every change.
void reportFailedSave(const velmara::String& path);

} // namespace ruvo
