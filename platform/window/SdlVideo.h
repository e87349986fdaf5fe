// Starts SDL's video subsystem the first time a window call needs it.
#pragma once

namespace platform {

// True when SDL video is running (started now or earlier). False when it
// cannot start, and when no display could be opened: SDL would then fall
// back to a driver that shows nothing (offscreen, dummy), which counts only
// when SDL_VIDEODRIVER names it.
bool ensureSdlVideo();

// True once SDL video has been started by the layer.
bool isSdlVideoRunning();

} // namespace platform
