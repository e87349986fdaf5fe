// Where the sound code reports a failure it otherwise passes over quietly.
#pragma once

namespace velmara::sound {

// Receives the name of the operation that failed; writes nothing.
void trace(const char* text);

} // namespace velmara::sound
