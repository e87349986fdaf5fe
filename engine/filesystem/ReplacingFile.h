// A save that replaces its file whole or not at all.
#pragma once

#include "engine/core/String.h"
#include "engine/filesystem/StorageFile.h"

namespace velmara::filesystem {

// The bytes go to a temporary file beside the target (its name followed by
// ".tmp"), which takes the target's name only once all of them are on the
// disk. A save that fails or is cut short leaves the old file as it was;
// nothing ever reads the temporary name.
class ReplacingFile {
public:
    // target is an absolute path.
    explicit ReplacingFile(const String& target);
    // Removes the temporary file unless commit put it in place.
    ~ReplacingFile();

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file anew; false when it cannot be created.
    bool open();
    // The temporary file, for the writes.
    StorageFile& file() { return m_file; }
    // Flushes and closes the temporary file and renames it to the target.
    // False when any of that fails: the target is then untouched.
    bool commit();

    static String temporaryName(const String& target);
    // Deletes the temporary file a save cut short left beside the target:
    // nothing reads it, and no later save may find it there.
    static void removeLeftover(const String& target);

private:
    String m_target;
    String m_temporary;
    StorageFile m_file;
    bool m_opened = false;
    bool m_committed = false;
};

} // namespace velmara::filesystem
