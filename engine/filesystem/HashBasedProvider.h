// The index shared by both providers: a name table from path to File.
#pragma once

#include "engine/core/NameTable.h"
#include "engine/filesystem/IProvider.h"

namespace velmara::filesystem {

// Owns its File objects: the destructor deletes every one.
class HashBasedProvider : public IProvider {
public:
    HashBasedProvider() = default;
    ~HashBasedProvider() override;

    // Exact, case-sensitive look-up.
    File* find(const String& path) override;
    // Buckets ascending; within a bucket from the newest file to the oldest.
    File* first() override;
    File* next(File* file) override;

protected:
    // Indexes the file under its path. A file whose path is already taken
    // is deleted (with its node) and false returned.
    bool addFile(File* file);

    NameTable m_table;

private:
    File* lastOfBucketFrom(unsigned bucket) const;
};

} // namespace velmara::filesystem
