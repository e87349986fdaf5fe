// Locked reads of a package file shared by its entries.
#include "engine/filesystem/LockedStorageFile.h"

namespace velmara::filesystem {

LockedStorageFile::LockedStorageFile(const String& path) : StorageFile(path, nullptr)
{
    m_lock.init();
}

LockedStorageFile::~LockedStorageFile()
{
    m_lock.enter();
    if (isOpen())
        close();
    m_lock.leave();
    m_lock.destroy();
}

bool LockedStorageFile::openLocked()
{
    m_lock.enter();
    bool ok = open();
    m_lock.leave();
    return ok;
}

bool LockedStorageFile::readAt(void* buffer, uint64_t offset, uint32_t count)
{
    if (!buffer || offset + count > size() || offset > UINT32_MAX)
        return false;
    m_lock.enter();
    bool ok = isOpen() && seek(static_cast<uint32_t>(offset)) && read(buffer, count) &&
              position() == offset + count;
    m_lock.leave();
    return ok;
}

} // namespace velmara::filesystem
