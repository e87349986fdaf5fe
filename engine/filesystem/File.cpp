// The common part of every file object.
#include "engine/filesystem/File.h"

namespace velmara::filesystem {

File::File(const String& path) : m_size(0), m_position(0), m_path(path) {}

File::~File() = default;

} // namespace velmara::filesystem
