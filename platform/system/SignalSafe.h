// Folders, files and standard error for code that runs inside a crash
// signal handler: fixed buffers and plain system calls, never the heap.
#pragma once

namespace platform {

// Makes the folder and any missing parents; true when it exists afterwards.
// Paths of 4096 bytes or more are refused.
bool createFoldersSignalSafe(const char* folder);

// Writes the count texts one after another into the file at path, which is
// made or emptied first. False when the file cannot be opened or written.
bool writeFileSignalSafe(const char* path, const char* const* texts, unsigned count);

// Writes the count texts one after another to standard error.
void writeStandardErrorSignalSafe(const char* const* texts, unsigned count);

} // namespace platform
