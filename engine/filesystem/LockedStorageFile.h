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

    // Runs the package's own open under its lock, then maps the package's
    // bytes for reading in place when the system can.
    bool openLocked();

    // The count bytes at offset, read in place from the mapped package; null
    // when the package is not mapped or the range lies outside it (then
    // readAt serves).
    const uint8_t* bytesAt(uint64_t offset, uint32_t count) const;

private:
    CriticalSection m_lock;
    const uint8_t* m_view = nullptr;
    uint64_t m_viewSize = 0;
};

} // namespace velmara::filesystem
