// A texture whose pixels come from an image file through an image reader.
#pragma once

#include "engine/video/Texture.h"

namespace velmara::filesystem {
class File;
}

namespace velmara::video {

class IImageReader;

// Keeps its file open from creation on, so that every reload finds it open.
// Neither the file (the provider's) nor the reader is owned.
class FileBasedTexture : public Texture {
public:
    // Takes size and format from the file's reader, the format replaced by
    // the device's substitute for it.
    explicit FileBasedTexture(filesystem::File* file);
    ~FileBasedTexture() override = default;

    // The file's path; the empty text when it has none.
    const char* getName() override;
    // Reads the pixels into the locked levels, and a wanted alpha mask
    // from the first.
    void reload(LockedLevels* levels) override;

    filesystem::File* file() const { return m_file; }
    IImageReader* reader() const { return m_reader; }

protected:
    // Decodes the first level once more, into memory of its own: no
    // device's copy was filled.
    bool readAlphaMask() override;

private:
    filesystem::File* m_file;
    IImageReader* m_reader;
};

} // namespace velmara::video
