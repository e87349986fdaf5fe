// The file every reader reads from, whatever provider it comes from.
#pragma once

#include "engine/core/String.h"

#include <cstdint>

namespace velmara::filesystem {

// Opened before reading and closed afterwards by its user. Providers own
// their files: one object per path, shared by everyone who finds it.
class File {
public:
    explicit File(const String& path);
    virtual ~File();

    File(const File&) = delete;
    File& operator=(const File&) = delete;

    virtual bool read(void* buffer, uint32_t count) = 0;
    virtual bool seek(uint32_t position) = 0;
    virtual bool open() = 0;
    virtual bool close() = 0;
    virtual bool isOpen() = 0;

    // Bytes of the content (for packed entries the unpacked size).
    uint32_t size() const { return m_size; }
    // The read position from the start of the content.
    uint32_t position() const { return m_position; }
    // The normalised path, the file's key in its provider.
    const String& path() const { return m_path; }

protected:
    uint32_t m_size;
    uint32_t m_position;
    String m_path;
};

} // namespace velmara::filesystem
