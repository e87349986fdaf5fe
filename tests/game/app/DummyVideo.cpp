// Every test of this program runs on SDL's dummy video driver: no display
// is needed and no window appears.
#include "tests/support/HeadlessVideo.h"

VELMARA_HEADLESS_VIDEO_FOR_ALL_TESTS()
