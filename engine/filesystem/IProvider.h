// A source of files known by normalised path.
#pragma once

#include "engine/core/String.h"

namespace velmara::filesystem {

class File;

class IProvider {
public:
    virtual ~IProvider() = default;

    // The provider's own File for the path, or null.
    virtual File* find(const String& path) = 0;
    // Iteration over every file once; next takes a file of this provider.
    virtual File* first() = 0;
    virtual File* next(File* file) = 0;
};

} // namespace velmara::filesystem
