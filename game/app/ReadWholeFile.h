// Reading a whole file of the game's data into memory.
#pragma once

#include <vector>

namespace velmara::filesystem {
class File;
}

namespace ruvo {

// Opens the file, reads all of it into bytes and closes it; false when the
// file is null, cannot be opened or gives fewer bytes than its size.
bool readWhole(velmara::filesystem::File* file, std::vector<char>& bytes);

} // namespace ruvo
