/*
 * Keeps each reader's extensions as one packed run of zero-terminated names, counted once at
 * construction and walked name by name on each lookup. hasOurExtension matches the extension
 * filesystem::getExtension finds in the file's path against them, and readBytes gives derived
 * readers a read that fails unless every byte arrives.
 */
#include "engine/video/IImageReader.h"

#include "engine/filesystem/File.h"
#include "engine/filesystem/Path.h"

#include <cstring>

namespace velmara::video {

IImageReader::IImageReader(const char* extensions) : m_extensions(extensions), m_extensionCount(0)
{
    // The first empty name ends the count: "jpg\0jpeg\0" gives 2, and a null list gives 0.
    for (const char* name = m_extensions; name && *name; name += std::strlen(name) + 1)
        ++m_extensionCount;
}

const char* IImageReader::extension(uint32_t i) const
{
    if (i >= m_extensionCount)
        return nullptr;
    const char* name = m_extensions;
    for (; i > 0; --i)
        name += std::strlen(name) + 1;
    return name;
}

bool IImageReader::findExtension(const char* text) const
{
    if (!text)
        return false;
    for (uint32_t i = 0; i < m_extensionCount; ++i)
        if (std::strcmp(extension(i), text) == 0)
            return true;
    return false;
}

bool IImageReader::hasOurExtension(filesystem::File* file) const
{
    return file && findExtension(filesystem::getExtension(file->path()));
}

bool IImageReader::readBytes(filesystem::File* file, void* buffer, uint32_t count)
{
    const uint32_t before = file->position();
    return file->read(buffer, count) && file->position() - before == count;
}

} // namespace velmara::video
