// The open file of a package and the lock that pairs its seeks and reads.
#pragma once

#include "engine/core/CriticalSection.h"
#include "engine/filesystem/StorageFile.h"

namespace velmara::filesystem {

class LockedStorageFile : public StorageFile {
public:
    // Learns the size of the file at path and sets up the lock; the owner
    // opens the file.
    explicit LockedStorageFile(const String& path);
    // Closes the file and deletes the lock, each once.
    ~LockedStorageFile() override;

    // Reads count bytes at offset as one locked seek and read. False for a
    // null buffer, a range past the end, a closed file, or fewer bytes than
    // asked for.
    bool readAt(void* buffer, uint64_t offset, uint32_t count);

    // Runs the package's own open under its lock.
    bool openLocked();

private:
    CriticalSection m_lock;
};

} // namespace velmara::filesystem
