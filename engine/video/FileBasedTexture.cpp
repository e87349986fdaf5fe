// File textures: image information at creation, pixels on reload.
#include "engine/video/FileBasedTexture.h"

#include "engine/filesystem/File.h"
#include "engine/video/IImageReader.h"
#include "engine/video/LockedLevels.h"
#include "engine/video/TexturesManager.h"

#include <memory>
#include <new>

namespace velmara::video {

// With no reader, open is skipped and m_info keeps the values it had before.
FileBasedTexture::FileBasedTexture(filesystem::File* file)
    : m_file(file), m_reader(texturesmanager::findReader(file))
{
    if (m_reader)
        m_reader->open(m_file, m_info);
    const auto format = static_cast<uint32_t>(m_info.format);
    // NoFormat, 41, fails this test and is kept as is. A format with a substitute, say one the
    // device lacks mapped to A8R8G8B8, is replaced.
    if (format < kFormatCount) {
        const Format substitute = g_deviceCaps.formatSubstitutes[format];
        // A value outside the table is no format the readers could write.
        if (substitute != m_info.format && static_cast<uint32_t>(substitute) < kFormatCount)
            m_info.format = substitute;
    }
    // Runs after the substitution, so it sees the final format.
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
    // The file is opened only when it was closed, and closed again afterwards, so a file that was
    // already open stays open.
    const bool wasOpen = m_file->isOpen();
    if (!wasOpen)
        m_file->open();
    // Null levels give a count of 0, and the reader then gets a null entry array.
    uint32_t count = levels ? levels->count : 0;
    if (count > LockedLevels::kMaxEntries)
        count = LockedLevels::kMaxEntries;
    m_reader->read(m_file, m_info, count > 0 ? levels->entries : nullptr, count);
    if (!wasOpen)
        m_file->close();
    // The mask is built at most once, and only when one is wanted.
    if (!m_wantsAlphaMask || m_alphaMaskRead)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const LockedLevels::Entry& level = levels->entries[i];
        if (level.level == 0 && level.bits != nullptr) {
            m_alphaMaskRead = true;
            m_alphaMask.build(level.bits, level.pitch, m_info.width, m_info.height, m_info.format);
        }
    }
}

bool FileBasedTexture::readAlphaMask()
{
    if (!m_file || !m_reader || !AlphaMask::readable(m_info.format) || m_info.width <= 0 || m_info.height <= 0)
        return false;
    // Rows are packed tight, so for A8R8G8B8 at width 256 the pitch is 4 × 256 = 1024, and the
    // zero-filled buffer is 1024 × height bytes.
    const uint32_t pitch = formatBytesPerPixel(m_info.format) * uint32_t(m_info.width);
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[size_t(pitch) * size_t(m_info.height)]());
    if (!pixels)
        return false;
    const LockedLevels::Entry level{pixels.get(), pitch, 0};
    const bool wasOpen = m_file->isOpen();
    if (!wasOpen)
        m_file->open();
    m_reader->read(m_file, m_info, &level, 1);
    if (!wasOpen)
        m_file->close();
    // Gives back what build returns; the buffer is freed on every return.
    return m_alphaMask.build(pixels.get(), pitch, m_info.width, m_info.height, m_info.format);
}

} // namespace velmara::video
