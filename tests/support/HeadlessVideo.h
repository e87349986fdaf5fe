// Makes SDL video start headless in a test program: the dummy driver, and
// no session-bus start through the X display (libdbus keeps memory from a
// failed attempt, which the leak checker reports). Call before SDL starts.
#pragma once

namespace velmara::test {

void useHeadlessVideo();

} // namespace velmara::test
