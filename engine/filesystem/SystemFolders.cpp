// Special folders and folder operations over the system layer.
#include "engine/filesystem/SystemFolders.h"

#include "engine/core/Text.h"
#include "engine/filesystem/Path.h"
#include "engine/filesystem/WidePath.h"
#include "platform/system/Files.h"
#include "platform/system/LastError.h"
#include "platform/system/Library.h"
#include "platform/system/ShellFolders.h"
#include "platform/system/Version.h"

#include <cstring>

namespace velmara::filesystem {

namespace {

constexpr unsigned kMaxPath = platform::MAX_PATH;

using KnownFolderFunction = platform::HRESULT (*)(const platform::KNOWNFOLDERID&, platform::DWORD, platform::HANDLE,
                                                  char16_t**);
using FolderQuery = bool (*)(char16_t* buffer);

// Null until getKnownFolderPath finds the function in shell32.
KnownFolderFunction g_knownFolderFunction = nullptr;

bool knownFolderQuery(char16_t* buffer)
{
    // The buffer is taken to hold the full MAX_PATH units that callers pass.
    return getKnownAppDataFolder(buffer, kMaxPath);
}

// Until getKnownFolderPath chooses, the shell-folder query answers: it
// names the same folder.
FolderQuery g_folderQuery = getShellAppDataFolder;

bool createDirectoryOnce(const char16_t* path)
{
    // An existing folder counts as created, so asking again for a folder that is already there
    // still succeeds.
    return platform::CreateDirectoryW(path, nullptr) || platform::GetLastError() == platform::ERROR_ALREADY_EXISTS;
}

} // namespace

bool getModuleDirectory(int kind, String& out)
{
    char16_t folder[kMaxPath];
    switch (kind) {
    case 0:
        if (!getWorkingDirectory(folder))
            return false;
        break;
    case 1: {
        // With a null module this is the executable's own path. A length of kMaxPath means the
        // name was cut short, so the call fails.
        platform::DWORD length = platform::GetModuleFileNameW(nullptr, folder, kMaxPath);
        if (length == 0 || length >= kMaxPath)
            return false;
        // Drops the file name: "C:\Game\run.exe" becomes "C:\Game".
        cutLastComponent(folder);
        break;
    }
    case 2:
        if (!getCurrentDirectory(folder))
            return false;
        break;
    default: return false;
    }
    // Up to three UTF-8 bytes per UTF-16 unit, plus the terminator.
    char narrow[3 * kMaxPath + 1];
    if (!toNarrowPath(folder, narrow, sizeof(narrow)))
        return false;
    String result(narrow);
    result.append('/');
    normalizePath(result);
    out = result;
    return true;
}

void getKnownFolderPath()
{
    platform::OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof(version);
    g_knownFolderFunction = nullptr;
    // The known-folder function is looked for only from major version 6 on. Below that, or when
    // the version call fails, the shell-folder query stays in use.
    if (platform::GetVersionExA(&version) && version.dwMajorVersion >= 6) {
        // The library stays loaded for the program's life, like the query it serves.
        static platform::HMODULE shell32 = nullptr;
        // Because the handle is static, later calls reuse the loaded module instead of loading it
        // again.
        if (!shell32)
            shell32 = platform::LoadLibraryA("shell32.dll");
        // GetProcAddress gives null when shell32 lacks the function, and the choice below then
        // keeps the shell-folder query.
        if (shell32)
            g_knownFolderFunction =
                reinterpret_cast<KnownFolderFunction>(platform::GetProcAddress(shell32, "SHGetKnownFolderPath"));
    }
    // Without the known-folder function the shell-folder query still works.
    g_folderQuery = g_knownFolderFunction ? knownFolderQuery : getShellAppDataFolder;
}

bool getCurrentDirectory(char16_t* buffer)
{
    if (!buffer)
        return false;
    // Until getKnownFolderPath has run, this is the shell-folder query.
    if (g_folderQuery(buffer)) {
        unsigned length = wideLength(buffer);
        // Only one trailing separator is removed: "C:\Data\" becomes "C:\Data".
        if (length > 0 && (buffer[length - 1] == u'\\' || buffer[length - 1] == u'/'))
            buffer[length - 1] = 0;
        return true;
    }
    // A failed query falls back to the working folder, so the call fails only when both fail.
    return getWorkingDirectory(buffer);
}

bool getKnownAppDataFolder(char16_t* buffer, unsigned size)
{
    // Without a looked-up pointer, the function from the platform layer is called directly.
    KnownFolderFunction function = g_knownFolderFunction ? g_knownFolderFunction : platform::SHGetKnownFolderPath;
    if (!buffer || size == 0)
        return false;
    char16_t* path = nullptr;
    if (function(platform::FOLDERID_RoamingAppData, 0, nullptr, &path) != platform::S_OK || !path) {
        // The returned string is freed on failure too; CoTaskMemFree accepts null.
        platform::CoTaskMemFree(path);
        return false;
    }
    unsigned length = wideLength(path);
    // The terminator needs a unit of its own: with size 260, a path of 259 units fits and one of
    // 260 does not.
    bool fits = length < size;
    if (fits)
        std::memcpy(buffer, path, (length + 1) * sizeof(char16_t));
    platform::CoTaskMemFree(path);
    return fits;
}

bool getShellAppDataFolder(char16_t* buffer)
{
    return buffer && platform::SHGetFolderPathW(nullptr, platform::CSIDL_APPDATA, nullptr, 0, buffer) == platform::S_OK;
}

bool getWorkingDirectory(char16_t* buffer)
{
    if (!buffer)
        return false;
    platform::DWORD length = platform::GetCurrentDirectoryW(kMaxPath, buffer);
    // A result of kMaxPath or more is the size the folder would need, and the buffer is then not
    // filled.
    return length > 0 && length < kMaxPath;
}

bool setCurrentDirectory(const char16_t* path)
{
    return platform::SetCurrentDirectoryW(path) != 0;
}

void cutLastComponent(char16_t* path)
{
    char16_t* last = nullptr;
    // Both separators count, so a mixed path is cut at whichever separator comes last.
    for (char16_t* p = path; *p; ++p) {
        if (*p == u'\\' || *p == u'/')
            last = p;
    }
    if (last)
        *last = 0;
}

bool createDirectories(const char16_t* path)
{
    if (!path || !*path)
        return false;
    // A folder that already exists, or whose parents all exist, needs only this one call.
    if (createDirectoryOnce(path))
        return true;
    unsigned length = wideLength(path);
    if (length >= kMaxPath)
        return false;
    char16_t parent[kMaxPath];
    std::memcpy(parent, path, (length + 1) * sizeof(char16_t));
    char16_t* slash = nullptr;
    // Only "/" is looked for here. A path separated by "\" alone therefore has no parent to make,
    // and fails when its first creation fails.
    for (char16_t* p = parent; *p; ++p) {
        if (*p == u'/')
            slash = p;
    }
    // A path with no "/", or with only a leading one, has no parent left to create.
    if (!slash || slash == parent)
        return false;
    *slash = 0;
    // Example: for "C:/a/b" with "C:/a" missing, the first creation fails, the recursion makes
    // "C:/a", and the second try makes "C:/a/b".
    if (!createDirectories(parent))
        return false;
    // With a trailing "/" the parent just made is the folder itself, so
    // "already exists" counts as success here too.
    return createDirectoryOnce(path);
}

bool createDirectoriesOf(const String& path)
{
    char16_t wide[kMaxPath];
    return toWidePath(path.c_str(), wide) && createDirectories(wide);
}

bool moveFile(const String& source, const String& target)
{
    char16_t from[kMaxPath];
    char16_t to[kMaxPath];
    if (!toWidePath(source.c_str(), from) || !toWidePath(target.c_str(), to))
        return false;
    // MOVEFILE_COPY_ALLOWED lets the move cross volumes by copying the file and deleting the
    // source.
    return platform::MoveFileExW(from, to, platform::MOVEFILE_REPLACE_EXISTING | platform::MOVEFILE_COPY_ALLOWED) != 0;
}

bool deleteFile(const String& path)
{
    char16_t wide[kMaxPath];
    return toWidePath(path.c_str(), wide) && platform::DeleteFileW(wide) != 0;
}

bool moveFileThrough(const String& source, const String& target, bool replace)
{
    char16_t from[kMaxPath];
    char16_t to[kMaxPath];
    if (!toWidePath(source.c_str(), from) || !toWidePath(target.c_str(), to))
        return false;
    // The folder is flushed here rather than through the write-through
    // flag, whose move succeeds also when the flush fails.
    const platform::DWORD flags = replace ? platform::MOVEFILE_REPLACE_EXISTING : 0;
    // Without MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of copying. The folder
    // flushed is the target's.
    return platform::MoveFileExW(from, to, flags) != 0 && platform::FlushFolderOfW(to) != 0;
}

bool deleteFileThrough(const String& path)
{
    char16_t wide[kMaxPath];
    if (!toWidePath(path.c_str(), wide))
        return false;
    // A file that is already gone counts as deleted, and its folder is still flushed.
    if (!platform::DeleteFileW(wide) && platform::GetLastError() != platform::ERROR_FILE_NOT_FOUND)
        return false;
    return platform::FlushFolderOfW(wide) != 0;
}

bool pathExists(const String& path)
{
    char16_t wide[kMaxPath];
    // Any attributes at all mean the name is there, so a folder matches as well as a file.
    return toWidePath(path.c_str(), wide) && platform::GetFileAttributesW(wide) != platform::INVALID_FILE_ATTRIBUTES;
}

} // namespace velmara::filesystem
