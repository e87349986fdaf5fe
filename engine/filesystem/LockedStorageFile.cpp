// Locked reads of a package file shared by its entries.
#include "engine/filesystem/LockedStorageFile.h"

#include "platform/system/Files.h"
#include "platform/system/Handle.h"

namespace velmara::filesystem {

LockedStorageFile::LockedStorageFile(const String& path) : StorageFile(path, nullptr)
{
    m_lock.init();
}

LockedStorageFile::~LockedStorageFile()
{
    m_lock.enter();
    if (m_view)
        platform::UnmapViewOfFile(m_view);
    m_view = nullptr;
    if (isOpen())
        close();
    m_lock.leave();
    m_lock.destroy();
}

bool LockedStorageFile::openLocked()
{
    m_lock.enter();
    bool ok = open();
    if (ok && !m_view && size() > 0) {
        // The mapping handle may go at once: the view keeps the bytes.
        platform::HANDLE mapping = platform::CreateFileMappingW(handle(), nullptr, platform::PAGE_READONLY, 0, 0,
                                                                nullptr);
        if (mapping) {
            m_view = static_cast<const uint8_t*>(platform::MapViewOfFile(mapping, platform::FILE_MAP_READ, 0, 0, 0));
            m_viewSize = m_view ? size() : 0;
            platform::CloseHandle(mapping);
        }
    }
    m_lock.leave();
    return ok;
}

const uint8_t* LockedStorageFile::bytesAt(uint64_t offset, uint32_t count) const
{
    if (!m_view || offset > m_viewSize || count > m_viewSize - offset)
        return nullptr;
    return m_view + offset;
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
