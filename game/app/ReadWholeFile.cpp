/*
 * Reads a whole file into a byte vector sized to it, closing the file again.
 */
#include "game/app/ReadWholeFile.h"

#include "engine/filesystem/File.h"

#include <cstdint>

namespace ruvo {

bool readWhole(velmara::filesystem::File* file, std::vector<char>& bytes)
{
    if (file == nullptr || !file->open())
        return false;
    bytes.resize(file->size());
    // An empty file skips the read but must still stand at position zero.
    const bool done = file->seek(0) &&
        (bytes.empty() || file->read(bytes.data(), static_cast<uint32_t>(bytes.size()))) &&
        file->position() == bytes.size();
    file->close();
    return done;
}

} // namespace ruvo
