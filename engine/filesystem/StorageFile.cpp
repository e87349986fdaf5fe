// Disk files over the system layer.
#include "engine/filesystem/StorageFile.h"

#include "engine/filesystem/WidePath.h"
#include "platform/system/Files.h"
#include "platform/system/LastError.h"

namespace velmara::filesystem {

StorageFile::StorageFile(const String& path, const String* folder)
    : File(path), m_handle(platform::INVALID_HANDLE_VALUE), m_folder(folder)
{
    // Opening with read access fills m_size through openHandle. Closing right after leaves the
    // object closed, so users still call open before they read.
    if (open())
        close();
}

StorageFile::~StorageFile()
{
    if (isOpen())
        close();
}

bool StorageFile::fullPath(char16_t* buffer) const
{
    if (!m_folder)
        return toWidePath(m_path.c_str(), buffer);
    // The folder ends in "/", so the two are joined with no separator added: "C:/Game/" and
    // "maps/a.bin" give "C:/Game/maps/a.bin".
    String full(*m_folder);
    full.append(m_path);
    return toWidePath(full.c_str(), buffer);
}

bool StorageFile::read(void* buffer, uint32_t count)
{
    platform::DWORD done = 0;
    // At the end of the file done may be less than count. The call still succeeds, and m_position
    // counts only the bytes actually read.
    if (!platform::ReadFile(m_handle, buffer, count, &done, nullptr))
        return false;
    m_position += done;
    return true;
}

bool StorageFile::seek(uint32_t position)
{
    // Skipping the system call depends on m_position always matching the handle's real position.
    if (m_position == position)
        return true;
    platform::LONG high = 0;
    platform::DWORD low = platform::SetFilePointer(m_handle, static_cast<platform::LONG>(position), &high,
                                                   platform::FILE_BEGIN);
    // INVALID_SET_FILE_POINTER can also be the valid low half of a position, so only a set last
    // error marks a failure.
    if (low == platform::INVALID_SET_FILE_POINTER && platform::GetLastError() != platform::ERROR_SUCCESS)
        return false;
    m_position = position;
    return true;
}

bool StorageFile::openHandle(uint32_t access, uint32_t disposition, uint32_t secondDisposition)
{
    char16_t path[platform::MAX_PATH];
    if (!fullPath(path))
        return false;
    // FILE_SHARE_READ lets others read the file while it is open here, but not write to it.
    platform::HANDLE handle = platform::CreateFileW(path, access, platform::FILE_SHARE_READ, nullptr, disposition,
                                                    platform::FILE_ATTRIBUTE_NORMAL, nullptr);
    // The second disposition is tried only after the first fails. For example, kModeWrite on a
    // missing file fails with OPEN_EXISTING and then creates the file with CREATE_NEW.
    if (handle == platform::INVALID_HANDLE_VALUE && secondDisposition != 0)
        handle = platform::CreateFileW(path, access, platform::FILE_SHARE_READ, nullptr, secondDisposition,
                                       platform::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == platform::INVALID_HANDLE_VALUE)
        return false;
    m_handle = handle;
    // The size is read once, at opening; after that only write changes it.
    m_size = platform::GetFileSize(handle, nullptr);
    m_position = 0;
    return true;
}

bool StorageFile::open()
{
    // The object is shared by every user of its path: opening it again
    // rewinds it instead of leaking the handle it already has.
    if (isOpen())
        return seek(0);
    return openHandle(platform::GENERIC_READ, platform::OPEN_EXISTING, 0);
}

bool StorageFile::close()
{
    if (!isOpen())
        return false;
    platform::CloseHandle(m_handle);
    // Marking the handle invalid makes isOpen report closed, so the destructor does not close it a
    // second time.
    m_handle = platform::INVALID_HANDLE_VALUE;
    return true;
}

bool StorageFile::isOpen()
{
    return m_handle != platform::INVALID_HANDLE_VALUE;
}

bool StorageFile::openWithMode(int mode)
{
    constexpr uint32_t read = platform::GENERIC_READ;
    constexpr uint32_t write = platform::GENERIC_WRITE;
    uint32_t access;
    uint32_t disposition;
    uint32_t second = 0;
    switch (mode) {
    case kModeRead: access = read; disposition = platform::OPEN_EXISTING; break;
    case kModeWriteTruncate: access = write; disposition = platform::CREATE_ALWAYS; break;
    case kModeWrite: access = write; disposition = platform::OPEN_EXISTING; second = platform::CREATE_NEW; break;
    case kModeReadWrite:
    case kModeReadWriteOpen:
        access = read | write;
        disposition = platform::OPEN_EXISTING;
        second = platform::CREATE_NEW;
        break;
    case kModeReadWriteTruncate: access = read | write; disposition = platform::CREATE_ALWAYS; break;
    // An unknown mode fails before any open handle is closed.
    default: return false;
    }
    // A handle still open from an earlier use is closed, not leaked.
    if (isOpen())
        close();
    return openHandle(access, disposition, second);
}

bool StorageFile::write(const void* buffer, uint32_t count)
{
    platform::DWORD done = 0;
    if (!platform::WriteFile(m_handle, buffer, count, &done, nullptr))
        return false;
    m_position += done;
    // Writing past the end grows the size: at size 10 and position 8, writing 5 bytes gives
    // position 13 and size 13.
    if (m_position > m_size)
        m_size = m_position;
    return true;
}

bool StorageFile::flush()
{
    return isOpen() && platform::FlushFileBuffers(m_handle) != 0;
}

} // namespace velmara::filesystem
