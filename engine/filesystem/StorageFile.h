// A file on disk: in a folder provider's tree, or at an absolute path.
#pragma once

#include "engine/filesystem/File.h"
#include "platform/system/SystemTypes.h"

namespace velmara::filesystem {

class StorageFile : public File {
public:
    // The modes of openWithMode.
    enum Mode {
        kModeRead = 1,               // read; the file must exist
        kModeWriteTruncate = 2,      // write; created or emptied
        kModeWrite = 3,              // write; opened or created, never emptied
        kModeReadWrite = 4,          // read and write; opened or created
        kModeReadWriteTruncate = 5,  // read and write; created or emptied
        kModeReadWriteOpen = 6,      // as kModeReadWrite
    };

    // folder is the owning provider's root (absolute, ending in "/") or null
    // when path is absolute by itself. Learns the size by opening the file
    // once; a missing file keeps size 0.
    StorageFile(const String& path, const String* folder);
    ~StorageFile() override;

    // A short read at the end of the file is no failure: the position
    // advances by the bytes actually read.
    bool read(void* buffer, uint32_t count) override;
    bool seek(uint32_t position) override;
    bool open() override;
    bool close() override;
    bool isOpen() override;

    bool openWithMode(int mode);
    bool write(const void* buffer, uint32_t count);
    // Puts what was written on the disk; false when the file is not open
    // or the system cannot.
    bool flush();

protected:
    // The open file's handle, INVALID_HANDLE_VALUE while closed.
    platform::HANDLE handle() const { return m_handle; }

private:
    // The folder and the path as one UTF-16 path of at most MAX_PATH units.
    bool fullPath(char16_t* buffer) const;
    bool openHandle(uint32_t access, uint32_t disposition, uint32_t secondDisposition);

    platform::HANDLE m_handle;
    const String* m_folder;
};

} // namespace velmara::filesystem
