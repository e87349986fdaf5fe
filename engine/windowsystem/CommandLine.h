// The program's arguments as UTF-8 texts.
#pragma once

namespace velmara::app {

// Splits the command line. Stores the count; when arguments is not null
// and the count is 1 or more, *arguments gets count + 1 heap pointers,
// each to a heap copy of one argument, the last null (else null). The
// caller frees every text and the array with delete[].
bool commandLineArguments(int* count, char*** arguments);

} // namespace velmara::app
