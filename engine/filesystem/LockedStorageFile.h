// The open file of a package and the lock that pairs its seeks and reads.
#pragma once

#include "engine/core/CriticalSection.h"
#include "engine/filesystem/StorageFile.h"

#include <atomic>
#include <cstdint>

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
    const uint8_t* bytesAt(uint64_t offset, uint32_t count) const
    {
        if (!m_view || offset > m_viewSize || count > m_viewSize - offset)
            return nullptr;
        return m_view + offset;
    }

    // A buffer for an entry's unpacked bytes with room for at least size
    // bytes, or null; the one given back last is handed out again when it
    // is large enough, so reading entry after entry does not allocate each
    // time. Safe from any thread.
    uint8_t* takeBuffer(uint32_t size);
    // Gives a buffer of takeBuffer back when its entry closes.
    void giveBuffer(uint8_t* buffer);
    // Frees a buffer of takeBuffer for good.
    static void freeBuffer(uint8_t* buffer);

private:
    CriticalSection m_lock;
    std::atomic<uint8_t*> m_spare{nullptr};  // the start of the block, or null
    const uint8_t* m_view = nullptr;
    uint64_t m_viewSize = 0;
};

} // namespace velmara::filesystem
