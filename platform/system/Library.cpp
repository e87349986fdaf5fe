// The registry of provided libraries. It is built from static objects while
// the program starts, so it is made of plain arrays that need no
// construction of their own and exist before the first registration runs.
#include "platform/system/Library.h"

#include "platform/system/LastError.h"

#include <cstdint>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// Fixed capacities: 32 libraries, 8 export blocks per library and 32 hidden entry points. Keys
// hold up to 63 characters and entry names up to 127, each plus a terminator.
constexpr unsigned kMaxLibraries = 32;
constexpr unsigned kMaxBlocks = 8;
constexpr unsigned kMaxHidden = 32;
constexpr unsigned kKeySize = 64;
constexpr unsigned kProcNameSize = 128;

// One registry slot. The HMODULE handed out is this slot's address, and slots are never removed,
// so a handle keeps pointing at the same library for the whole run. The blocks point at export
// arrays owned by the caller and are stored without copying. loads counts LoadLibraryA calls not
// yet matched by FreeLibrary.
struct Library {
    char key[kKeySize];
    const LibraryExport* blocks[kMaxBlocks];
    unsigned blockSizes[kMaxBlocks];
    unsigned blockCount;
    unsigned loads;
    bool hidden;
};

// A pair of library key and entry name that GetProcAddress refuses, even when an export by that
// name exists.
struct HiddenEntry {
    char key[kKeySize];
    char procName[kProcNameSize];
};

Library s_libraries[kMaxLibraries];
unsigned s_libraryCount = 0;
HiddenEntry s_hiddenEntries[kMaxHidden];
unsigned s_hiddenCount = 0;
// Guards the four arrays and their counts. Each public function takes it before reading or
// changing them.
std::mutex s_lock;

// The key of a library name: lower case, with ".dll" added when the name has
// no extension, so that "kernel32", "KERNEL32.DLL" and "Kernel32.dll" meet.
bool makeKey(const char* name, char* key)
{
    if (!name || !name[0])
        return false;
    unsigned length = 0;
    bool hasExtension = false;
    for (const char* p = name; *p; ++p) {
        // Stops at 63 characters so that the terminator always has room. For example, "Kernel32"
        // becomes "kernel32" here and then "kernel32.dll" below.
        if (length + 1 >= kKeySize)
            return false;
        char c = *p;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        // A dot counts only when no separator follows it, so "lib.d/foo" still gets ".dll"
        // appended.
        if (c == '.')
            hasExtension = true;
        else if (c == '/' || c == '\\')
            hasExtension = false;
        key[length++] = c;
    }
    if (!hasExtension) {
        // The check needs room for four characters plus the terminator. A 59-character name
        // without a dot fits exactly (63 + 1), while a 60-character one is refused.
        if (length + 5 > kKeySize)
            return false;
        std::memcpy(key + length, ".dll", 4);
        length += 4;
    }
    key[length] = '\0';
    return true;
}

Library* findByKey(const char* key)
{
    for (unsigned i = 0; i < s_libraryCount; ++i) {
        if (std::strcmp(s_libraries[i].key, key) == 0)
            return &s_libraries[i];
    }
    return nullptr;
}

// Matches by address alone, so a pointer that is not the start of a slot is refused without being
// dereferenced.
Library* fromModule(HMODULE module)
{
    for (unsigned i = 0; i < s_libraryCount; ++i) {
        if (module == &s_libraries[i])
            return &s_libraries[i];
    }
    return nullptr;
}

bool isHiddenEntry(const char* key, const char* procName)
{
    for (unsigned i = 0; i < s_hiddenCount; ++i) {
        if (std::strcmp(s_hiddenEntries[i].key, key) == 0 && std::strcmp(s_hiddenEntries[i].procName, procName) == 0)
            return true;
    }
    return false;
}

} // namespace

bool registerLibrary(const char* name, const LibraryExport* exports, unsigned count)
{
    char key[kKeySize];
    // A zero count with a null array is accepted. It only creates the entry or finds an existing
    // one.
    if (!makeKey(name, key) || (count > 0 && !exports))
        return false;
    std::lock_guard<std::mutex> guard(s_lock);
    Library* library = findByKey(key);
    // Registering a key that is already present appends another block instead of replacing the
    // earlier ones. The entry's hidden flag and load count stay as they were.
    if (!library) {
        if (s_libraryCount >= kMaxLibraries)
            return false;
        library = &s_libraries[s_libraryCount++];
        std::strcpy(library->key, key);
        library->blockCount = 0;
        library->loads = 0;
        library->hidden = false;
    }
    if (count == 0)
        return true;
    if (library->blockCount >= kMaxBlocks)
        return false;
    library->blocks[library->blockCount] = exports;
    library->blockSizes[library->blockCount] = count;
    ++library->blockCount;
    return true;
}

HMODULE LoadLibraryA(const char* name)
{
    char key[kKeySize];
    if (!makeKey(name, key)) {
        SetLastError(name ? ERROR_MOD_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(s_lock);
    Library* library = findByKey(key);
    // A hidden library fails with the same code as an unknown one.
    if (!library || library->hidden) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ++library->loads;
    return library;
}

FARPROC GetProcAddress(HMODULE module, const char* procName)
{
    std::lock_guard<std::mutex> guard(s_lock);
    Library* library = fromModule(module);
    // A module freed as many times as it was loaded is refused here, even though its slot and
    // exports remain.
    if (!library || library->loads == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Values below 0x10000 are ordinals, not texts.
    if (reinterpret_cast<uintptr_t>(procName) < 0x10000 || isHiddenEntry(library->key, procName)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    // Blocks are searched in registration order and the first match wins, so an earlier block
    // shadows a later export of the same name. Entries with a null name or address are skipped.
    for (unsigned b = 0; b < library->blockCount; ++b) {
        for (unsigned i = 0; i < library->blockSizes[b]; ++i) {
            const LibraryExport& entry = library->blocks[b][i];
            if (entry.name && entry.address && std::strcmp(entry.name, procName) == 0)
                return entry.address;
        }
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    std::lock_guard<std::mutex> guard(s_lock);
    Library* library = fromModule(module);
    if (!library || library->loads == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    --library->loads;
    return 1;
}

bool hideLibrary(const char* name)
{
    char key[kKeySize];
    if (!makeKey(name, key))
        return false;
    std::lock_guard<std::mutex> guard(s_lock);
    // A library not registered yet gets an empty entry, so that it stays
    // hidden when its module registers it on first use.
    Library* library = findByKey(key);
    if (!library) {
        if (s_libraryCount >= kMaxLibraries)
            return false;
        library = &s_libraries[s_libraryCount++];
        std::strcpy(library->key, key);
        library->blockCount = 0;
        library->loads = 0;
    }
    library->hidden = true;
    return true;
}

bool hideEntryPoint(const char* libraryName, const char* procName)
{
    char key[kKeySize];
    if (!makeKey(libraryName, key) || !procName || std::strlen(procName) >= kProcNameSize)
        return false;
    std::lock_guard<std::mutex> guard(s_lock);
    // Hiding the same pair twice uses only one slot.
    if (isHiddenEntry(key, procName))
        return true;
    if (s_hiddenCount >= kMaxHidden)
        return false;
    HiddenEntry& entry = s_hiddenEntries[s_hiddenCount++];
    std::strcpy(entry.key, key);
    std::strcpy(entry.procName, procName);
    return true;
}

// Clears every hide made so far. Placeholder entries that hideLibrary created stay in the registry
// afterwards as empty libraries that LoadLibraryA can load.
void restoreHiddenLibraries()
{
    std::lock_guard<std::mutex> guard(s_lock);
    for (unsigned i = 0; i < s_libraryCount; ++i)
        s_libraries[i].hidden = false;
    s_hiddenCount = 0;
}

unsigned libraryLoadCount(const char* name)
{
    char key[kKeySize];
    if (!makeKey(name, key))
        return 0;
    std::lock_guard<std::mutex> guard(s_lock);
    // An unknown name and a library that has never been loaded both give 0.
    const Library* library = findByKey(key);
    return library ? library->loads : 0;
}

} // namespace platform
