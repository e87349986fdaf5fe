// Scanning a folder tree into a provider.
#include "engine/filesystem/StorageProvider.h"

#include "engine/core/Text.h"
#include "engine/filesystem/Path.h"
#include "engine/filesystem/StorageFile.h"
#include "engine/filesystem/WidePath.h"
#include "platform/system/Files.h"

#include <cstring>
#include <string>

namespace velmara::filesystem {

namespace {

constexpr unsigned kMaxPath = platform::MAX_PATH;
// At most three UTF-8 bytes per UTF-16 unit, times MAX_PATH units: the longest a converted path of
// kMaxPath units can be.
constexpr unsigned kMaxNarrowPath = 780;

// A folded key and the file it leads to.
struct FoldedEntry {
    // The index node's key points into this string, so the entry must live as long as its node.
    String key;
    File* file;
};

String foldCase(const char* text)
{
    // Only ASCII letters are folded, and every other byte stays as it is: "Maps/Level1.BIN"
    // becomes "maps/level1.bin".
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return String(folded.c_str(), static_cast<unsigned>(folded.size()));
}

bool sameWide(const char16_t* a, const char* b)
{
    // Each UTF-16 unit is compared with one byte read as unsigned, so this matches only ASCII
    // names such as the skipped folder names.
    for (; *a && *b; ++a, ++b) {
        if (*a != static_cast<unsigned char>(*b))
            return false;
    }
    // Both strings must end together: ".svn" does not match ".svnx".
    return *a == 0 && *b == 0;
}

} // namespace

StorageProvider::StorageProvider(const String& folder)
{
    char16_t saved[kMaxPath];
    // The scan moves the process's current folder, so the folder is saved first and put back
    // afterwards.
    platform::DWORD savedLength = platform::GetCurrentDirectoryW(kMaxPath, saved);
    char16_t wideRoot[kMaxPath];
    if (setRoot(folder, wideRoot))
        scan(wideRoot);
    // A length of 0, or of kMaxPath or more, means saved does not hold the folder, so nothing is
    // restored.
    if (savedLength > 0 && savedLength < kMaxPath)
        platform::SetCurrentDirectoryW(saved);
}

StorageProvider::~StorageProvider()
{
    for (unsigned bucket = 0; bucket < NameTable::kBucketCount; ++bucket) {
        // The entries are deleted before the table is cleared, because the nodes' keys point into
        // them.
        for (NameTable::Node* node = m_foldedIndex.head(bucket); node; node = node->next)
            delete static_cast<FoldedEntry*>(node->value);
    }
    m_foldedIndex.clear();
    m_root.clear();
}

bool StorageProvider::setRoot(const String& folder, char16_t* wideRoot)
{
    char16_t wide[kMaxPath];
    // A folder that cannot be entered must not leave the process's current
    // folder to be taken for the root: the provider stays empty then.
    if (!toWidePath(folder.c_str(), wide) || !platform::SetCurrentDirectoryW(wide))
        return false;
    // Reading the current folder back gives the absolute form of folder, whether folder was
    // relative or not.
    platform::DWORD length = platform::GetCurrentDirectoryW(kMaxPath, wideRoot);
    if (length == 0 || length >= kMaxPath)
        return false;
    char16_t last = wideRoot[length - 1];
    // The walk joins names straight onto the root, so the root needs a trailing "\":
    // "C:\Game\data" becomes "C:\Game\data\".
    if (last != u'\\' && last != u'/' && length < kMaxPath - 1) {
        wideRoot[length++] = u'\\';
        wideRoot[length] = 0;
    }
    char narrow[kMaxNarrowPath + 1];
    if (!toNarrowPath(wideRoot, narrow, sizeof(narrow)))
        return false;
    m_root = narrow;
    normalizePath(m_root);
    return true;
}

bool isSkippedFolderName(const char16_t* name)
{
    return sameWide(name, ".") || sameWide(name, "..") || sameWide(name, ".svn") || sameWide(name, ".cvs");
}

void StorageProvider::scan(const char16_t* folder)
{
    // The search below is relative to the current folder, so the scan moves into each folder
    // first. It is not moved back after a subfolder; this does not matter, because every path is
    // built from folder.
    if (!platform::SetCurrentDirectoryW(folder))
        return;
    platform::WIN32_FIND_DATAW entry;
    platform::HANDLE search = platform::FindFirstFileW(u"*.*", &entry);
    if (search == platform::INVALID_HANDLE_VALUE)
        return;
    unsigned folderLength = wideLength(folder);
    do {
        // Hidden and system entries, files and folders alike, are left out of the provider.
        if (entry.dwFileAttributes & (platform::FILE_ATTRIBUTE_HIDDEN | platform::FILE_ATTRIBUTE_SYSTEM))
            continue;
        unsigned nameLength = wideLength(entry.cFileName);
        char16_t path[kMaxPath + 2];
        if (entry.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY) {
            // Room is kept for the "\" and the terminator. A folder whose path is too long is
            // skipped with everything it holds.
            if (isSkippedFolderName(entry.cFileName) || folderLength + nameLength + 2 >= kMaxPath)
                continue;
            std::memcpy(path, folder, folderLength * sizeof(char16_t));
            std::memcpy(path + folderLength, entry.cFileName, nameLength * sizeof(char16_t));
            unsigned length = folderLength + nameLength;
            if (length < kMaxPath - 1)
                path[length++] = u'\\';
            path[length] = 0;
            scan(path);
            continue;
        }
        // One unit is kept for the terminator, which is copied with the name.
        if (folderLength + nameLength + 1 >= kMaxPath)
            continue;
        std::memcpy(path, folder, folderLength * sizeof(char16_t));
        std::memcpy(path + folderLength, entry.cFileName, (nameLength + 1) * sizeof(char16_t));
        char narrow[kMaxNarrowPath + 1];
        // Cutting the root's length off the front leaves the path below the root. A path no longer
        // than the root has nothing left after the cut.
        if (!toNarrowPath(path, narrow, sizeof(narrow)) || std::strlen(narrow) <= m_root.length())
            continue;
        String relative(narrow + m_root.length());
        String key = takePath(relative);
        auto* file = new StorageFile(key, &m_root);
        // Only a file that the exact index accepted gets a folded key.
        if (addFile(file))
            addFoldedKey(file);
    } while (platform::FindNextFileW(search, &entry));
    platform::FindClose(search);
}

void StorageProvider::addFoldedKey(File* file)
{
    auto* entry = new FoldedEntry{foldCase(file->path().c_str()), file};
    auto* node = new NameTable::Node{entry->key.c_str(), entry, nullptr, nullptr};
    // When two paths fold to the same key, as "A.txt" and "a.txt" do, the first one scanned keeps
    // the key. The later one is then found only by its exact path.
    if (!m_foldedIndex.insert(node)) {
        delete node;
        delete entry;
    }
}

File* StorageProvider::find(const String& path)
{
    // An exact match wins over a folded one.
    if (File* file = HashBasedProvider::find(path))
        return file;
    String folded = foldCase(path.c_str());
    NameTable::Node* node = m_foldedIndex.find(folded.c_str());
    return node ? static_cast<FoldedEntry*>(node->value)->file : nullptr;
}

} // namespace velmara::filesystem
