// Saves through a temporary file and a rename.
#include "engine/filesystem/ReplacingFile.h"

#include "engine/filesystem/SystemFolders.h"
#include "engine/filesystem/WidePath.h"
#include "platform/system/Files.h"

namespace velmara::filesystem {

ReplacingFile::ReplacingFile(const String& target)
    : m_target(target), m_temporary(temporaryName(target)), m_file(m_temporary, nullptr)
{
}

ReplacingFile::~ReplacingFile()
{
    m_file.close();
    if (m_opened && !m_committed) {
        char16_t path[platform::MAX_PATH];
        if (toWidePath(m_temporary.c_str(), path))
            platform::DeleteFileW(path);
    }
}

String ReplacingFile::temporaryName(const String& target)
{
    String name(target);
    name.append(".tmp");
    return name;
}

void ReplacingFile::removeLeftover(const String& target)
{
    const String name = temporaryName(target);
    if (pathExists(name))
        deleteFileThrough(name);
}

bool ReplacingFile::open()
{
    m_opened = m_file.openWithMode(StorageFile::kModeWriteTruncate);
    return m_opened;
}

bool ReplacingFile::commit()
{
    if (!m_opened || m_committed)
        return false;
    // The data must be on the disk before the new name points at it, or a
    // crash just after the rename could leave an empty file in its place.
    const bool flushed = m_file.flush();
    const bool closed = m_file.close();
    if (!flushed || !closed)
        return false;
    char16_t from[platform::MAX_PATH];
    char16_t to[platform::MAX_PATH];
    if (!toWidePath(m_temporary.c_str(), from) || !toWidePath(m_target.c_str(), to))
        return false;
    m_committed = platform::MoveFileExW(from, to, platform::MOVEFILE_REPLACE_EXISTING
                                                      | platform::MOVEFILE_WRITE_THROUGH) != 0;
    return m_committed;
}

} // namespace velmara::filesystem
