// Look-up and iteration over a provider's index.
#include "engine/filesystem/HashBasedProvider.h"

#include "engine/core/Crc.h"
#include "engine/filesystem/File.h"

namespace velmara::filesystem {

HashBasedProvider::~HashBasedProvider()
{
    // Each bucket's chain is walked and every File it reaches is deleted before the table is
    // cleared, since the provider owns them.
    for (unsigned bucket = 0; bucket < NameTable::kBucketCount; ++bucket) {
        for (NameTable::Node* node = m_table.head(bucket); node; node = node->next)
            delete static_cast<File*>(node->value);
    }
    m_table.clear();
}

File* HashBasedProvider::find(const String& path)
{
    NameTable::Node* node = m_table.find(path.c_str());
    return node ? static_cast<File*>(node->value) : nullptr;
}

File* HashBasedProvider::lastOfBucketFrom(unsigned bucket) const
{
    // Returns the tail of the first non-empty chain at or after bucket; null once every bucket up
    // to kBucketCount is empty.
    for (; bucket < NameTable::kBucketCount; ++bucket) {
        NameTable::Node* node = m_table.head(bucket);
        if (!node)
            continue;
        while (node->next)
            node = node->next;
        return static_cast<File*>(node->value);
    }
    return nullptr;
}

File* HashBasedProvider::first()
{
    return lastOfBucketFrom(0);
}

File* HashBasedProvider::next(File* file)
{
    if (!file)
        return nullptr;
    // Finding the node again by path refuses a file this provider does not hold, and gives the
    // node whose previous link continues the walk.
    NameTable::Node* node = m_table.find(file->path().c_str());
    if (!node || node->value != file)
        return nullptr;
    if (node->previous)
        return static_cast<File*>(node->previous->value);
    // Resumes at the tail of the bucket after the file's own, taken from hashName of its path.
    return lastOfBucketFrom(hashName(file->path().c_str()) + 1);
}

bool HashBasedProvider::addFile(File* file)
{
    auto* node = new NameTable::Node{file->path().c_str(), file, nullptr, nullptr};
    // On a path already taken, both node and file are deleted, so the caller must not touch file
    // after false.
    if (m_table.insert(node))
        return true;
    delete node;
    delete file;
    return false;
}

} // namespace velmara::filesystem
