// File textures: image information at creation, pixels on reload.
#include "engine/video/FileBasedTexture.h"

#include "engine/filesystem/File.h"
#include "engine/video/IImageReader.h"
#include "engine/video/LockedLevels.h"
#include "engine/video/TexturesManager.h"

namespace velmara::video {

FileBasedTexture::FileBasedTexture(filesystem::File* file)
    : m_file(file), m_reader(texturesmanager::findReader(file))
{
    if (m_reader)
        m_reader->open(m_file, m_info);
    const auto format = static_cast<uint32_t>(m_info.format);
    if (format < kFormatCount) {
        const Format substitute = g_deviceCaps.formatSubstitutes[format];
        // A value outside the table is no format the readers could write.
        if (substitute != m_info.format && static_cast<uint32_t>(substitute) < kFormatCount)
            m_info.format = substitute;
    }
    updateTexelSize();
}

const char* FileBasedTexture::getName()
{
    if (!m_file)
        return "";
    return m_file->path().c_str();
}

void FileBasedTexture::reload(LockedLevels* levels)
{
    if (!m_file || !m_reader)
        return;
    const bool wasOpen = m_file->isOpen();
    if (!wasOpen)
        m_file->open();
    uint32_t count = levels ? levels->count : 0;
    if (count > LockedLevels::kMaxEntries)
        count = LockedLevels::kMaxEntries;
    m_reader->read(m_file, m_info, count > 0 ? levels->entries : nullptr, count);
    if (!wasOpen)
        m_file->close();
}

} // namespace velmara::video
