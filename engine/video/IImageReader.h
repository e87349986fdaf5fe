// The interface of the image readers: one image file format each, chosen
// by the file's extension and confirmed by its header.
#pragma once

#include "engine/video/ImageInfo.h"
#include "engine/video/LockedLevels.h"

#include <cstdint>

namespace velmara::filesystem {
class File;
}

namespace velmara::video {

class IImageReader
{
public:
    // extensions: zero-terminated names ending with an empty name, so the
    // list ends in two zero bytes ("jpg\0jpeg\0" as a literal).
    explicit IImageReader(const char* extensions);
    virtual ~IImageReader() = default;

    IImageReader(const IImageReader&) = delete;
    IImageReader& operator=(const IImageReader&) = delete;

    // True when the file's extension is one of ours and its header is
    // accepted; fills the size, level count and format. The file must be
    // open; it is left at whatever position the header read left.
    virtual bool open(filesystem::File* file, ImageInfo& info) = 0;

    // Writes the pixels for info into the locked levels. Nothing for a null
    // file or null levels; a failure leaves the levels as they were or
    // partly written.
    virtual void read(filesystem::File* file, const ImageInfo& info, const LockedLevels::Entry* levels,
                      uint32_t count) = 0;

    uint32_t extensionCount() const { return m_extensionCount; }
    // The i-th name; null when i is not below the count.
    const char* extension(uint32_t i) const;
    // True when some name equals the text byte for byte; false for null.
    bool findExtension(const char* text) const;

    // The longest side a reader accepts from a file header.
    static constexpr int32_t kMaxSide = 16384;

protected:
    // True when the file's extension is one of ours.
    bool hasOurExtension(filesystem::File* file) const;
    // Reads exactly count bytes: a file on disk that comes up short at its
    // end reports success, so the position tells whether all arrived.
    static bool readBytes(filesystem::File* file, void* buffer, uint32_t count);

private:
    const char* m_extensions;
    uint32_t m_extensionCount;
};

} // namespace velmara::video
