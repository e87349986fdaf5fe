// Starts SDL's video subsystem the first time a window call needs it.
#pragma once

namespace platform {

// True when SDL video is running (started now or earlier).
bool ensureSdlVideo();

// True once SDL video has been started by the layer.
bool isSdlVideoRunning();

} // namespace platform
