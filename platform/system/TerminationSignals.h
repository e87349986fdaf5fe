// SIGTERM and SIGINT watched on top of whatever handles them, so that code
// that waits on something else (a message box) learns that the process has
// been asked to end.
#pragma once

namespace platform {

// The signals one watch put on, as bits; 0 when it put on none.
using TerminationWatch = unsigned;

// Puts the watch on each of the two signals that a handler of the program
// catches (SDL's, which turns them into a quit message), and also on those
// left to their default action when overDefault is set. The handler under
// the watch is still called. An ignored signal, and one that is watched
// already, are left as they are.
TerminationWatch watchTerminationSignals(bool overDefault);

// Takes off what the watch put on. When one of its signals came meanwhile
// and what is back is the default action, the signal is raised again, so
// the process ends as it would have without the watch.
void endTerminationWatch(TerminationWatch watch);

// The last of the two signals that came while watched; 0 for none yet.
int terminationSignal();

// While on, a signal that comes under the watch ends the process at once by
// the signal's default action, for a wait that cannot be left when the
// program is asked to end (a library's call that waits on its own).
// Processes forked meanwhile end with this one.
void setEndAtOnce(bool on);

} // namespace platform
