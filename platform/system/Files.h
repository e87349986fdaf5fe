// Files, folders and searches with UTF-16 paths, over POSIX.
#pragma once

#include "platform/system/Handle.h"
#include "platform/system/HandleValues.h"

#include <cstddef>

namespace platform {

using HMODULE = void*;

constexpr DWORD MAX_PATH = 260;

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;

constexpr DWORD FILE_SHARE_READ = 1;
constexpr DWORD FILE_SHARE_WRITE = 2;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 2;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 8;

// Opens or creates a file. Access is GENERIC_READ and/or GENERIC_WRITE; the
// share mode, security, attributes and template are accepted and ignored.
// Folders cannot be opened. INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileW(const char16_t* path, DWORD access, DWORD shareMode, void* security, DWORD disposition,
                   DWORD attributes, HANDLE templateFile);

// Reads up to count bytes, looping over short reads until the count is met
// or the file ends. The overlapped record must be null.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* bytesRead, void* overlapped);

// Writes all count bytes, or fails.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* bytesWritten, void* overlapped);

// Puts the file's data and size on the disk before returning.
BOOL FlushFileBuffers(HANDLE file);

// Moves the file position; returns its new low 32 bits (the high ones go to
// distanceHigh when given), INVALID_SET_FILE_POINTER with a last error set
// on failure.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);

// The low 32 bits of the size (the high ones to sizeHigh when given).
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD FILE_MAP_READ = 0x04;

// A mapping of an open file for reading its bytes in place. Only read-only
// mappings of the file as it stands are made: protect PAGE_READONLY, both
// sizes 0 and no name; security is ignored. Null on failure (an empty file
// cannot be mapped). Closed with CloseHandle; views outlive it.
HANDLE CreateFileMappingW(HANDLE file, void* security, DWORD protect, DWORD maximumSizeHigh, DWORD maximumSizeLow,
                          const char16_t* name);

// A read-only view of the mapping from its start: access FILE_MAP_READ,
// offset 0, and bytes 0 for the whole file or at most its size. Null on
// failure.
const void* MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, size_t bytes);

// Gives a view back. FALSE for an address that is no view's start.
BOOL UnmapViewOfFile(const void* view);

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char16_t cFileName[MAX_PATH];
    char16_t cAlternateFileName[14];
};

// Lists a folder. The pattern is a folder (with "\" or "/" separators)
// followed by a name pattern; "*" and "*.*" match every entry, "." and ".."
// included. Names starting with "." are hidden; entries that are neither
// files nor folders (devices, pipes, sockets) are system entries. Entries
// whose names do not fit MAX_PATH units are left out.
HANDLE FindFirstFileW(const char16_t* pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE search);

constexpr DWORD ERROR_NO_MORE_FILES = 18;

// Creates one folder; ERROR_ALREADY_EXISTS when it is there, and
// ERROR_PATH_NOT_FOUND when its parent is missing.
BOOL CreateDirectoryW(const char16_t* path, void* security);

// The process's current folder; the length without the terminator, or the
// room needed (terminator included) when the buffer is too small, 0 on failure.
DWORD GetCurrentDirectoryW(DWORD size, char16_t* buffer);
BOOL SetCurrentDirectoryW(const char16_t* path);

// Renames a file; with MOVEFILE_REPLACE_EXISTING an existing target is
// replaced, with MOVEFILE_COPY_ALLOWED a move across file systems copies,
// and with MOVEFILE_WRITE_THROUGH the call returns only once the new name
// (and a copy's data) is on the disk.
BOOL MoveFileExW(const char16_t* source, const char16_t* target, DWORD flags);
BOOL DeleteFileW(const char16_t* path);

// The attributes of the file or folder at path (FILE_ATTRIBUTE_DIRECTORY,
// else FILE_ATTRIBUTE_NORMAL), whether or not it may be opened;
// INVALID_FILE_ATTRIBUTES when there is none (ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND).
DWORD GetFileAttributesW(const char16_t* path);

// Puts the names of the folder that holds path on the disk as they stand,
// so that a file made, renamed or deleted there survives a power loss: what
// MOVEFILE_WRITE_THROUGH does for a rename, for any change of the folder.
BOOL FlushFolderOfW(const char16_t* path);

constexpr DWORD LOCKFILE_FAIL_IMMEDIATELY = 1;
constexpr DWORD LOCKFILE_EXCLUSIVE_LOCK = 2;

// Locks the whole file for this handle against every other handle of it,
// in this process or another, until the handle closes; the system lets go
// of it when the process ends in any way. Only the lock that fails at once
// is made (flags LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY); the
// range and the overlapped record are ignored. ERROR_LOCK_VIOLATION while
// another handle holds it.
BOOL LockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD bytesLow, DWORD bytesHigh, void* overlapped);

// The executable's full path (only the null module is known). Returns the
// length written; on truncation size with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, char16_t* buffer, DWORD size);

// The steps of the file calls that a test may make fail.
enum class FileStep { Write, Flush, Move, Map, Delete, Open, FlushFolder };
// Asked before each WriteFile, FlushFileBuffers, MoveFileExW, MapViewOfFile
// and DeleteFileW, each flush of a folder (FlushFolderOfW and a
// write-through move's), and each CreateFileW that opens an existing file
// for reading only. When it returns false a write, flush or move fails as
// on a full disk (ERROR_DISK_FULL), a write storing the first half of its
// bytes before it fails; a view fails as when no address space is left
// (ERROR_NOT_ENOUGH_MEMORY); a delete fails as in a read-only folder, and
// an open as for a file another program holds or the user may not read
// (ERROR_ACCESS_DENIED); a folder flush fails (a write-through move still
// happened). A hook may also stop the process there, to leave the disk as
// a crash at that step would.
using FileStepHook = bool (*)(FileStep step);
// Installs the hook, or none for null; returns the one it replaces.
FileStepHook setFileStepHook(FileStepHook hook);

} // namespace platform
