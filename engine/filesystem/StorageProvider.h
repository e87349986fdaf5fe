// The provider of a folder tree on disk.
#pragma once

#include "engine/filesystem/HashBasedProvider.h"

namespace velmara::filesystem {

// Folders the scan never enters: ".", "..", ".svn" and ".cvs" (exact).
bool isSkippedFolderName(const char16_t* name);

// Knows the files that existed below its root when it was constructed,
// each under its path relative to the root in the case of the disk.
class StorageProvider : public HashBasedProvider {
public:
    explicit StorageProvider(const String& folder);
    ~StorageProvider() override;

    // The exact path first; else a file whose path differs only in the
    // case of its letters, as the system's own file names would match.
    File* find(const String& path) override;

    // Absolute, "/"-separated, ending in "/"; empty when the folder could
    // not be entered (the provider is empty then).
    const String& root() const { return m_root; }

private:
    bool setRoot(const String& folder, char16_t* wideRoot);
    void scan(const char16_t* folder);
    void addFoldedKey(File* file);

    String m_root;
    // The same files under their paths with letters in lower case.
    NameTable m_foldedIndex;
};

} // namespace velmara::filesystem
