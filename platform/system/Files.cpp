// POSIX-backed files, folders and folder searches.
#include "platform/system/Files.h"

#include "platform/system/LastError.h"
#include "platform/system/WideText.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// An open file; the descriptor is closed with the handle.
class FileObject : public KernelObject {
public:
    // The handle owns the descriptor, so any failure after the object exists must not close fd
    // separately.
    explicit FileObject(int descriptor) : fd(descriptor) {}
    ~FileObject() override { ::close(fd); }
    int fd;
};

// An open folder search: the listing and what is needed to describe entries.
class SearchObject : public KernelObject {
public:
    ~SearchObject() override
    {
        if (dir)
            closedir(dir);
    }
    // Owned by the search object and closed when the handle is destroyed.
    DIR* dir = nullptr;
    std::string folder;   // ends in "/" unless empty (the current folder)
    std::string pattern;  // empty: every entry
};

// Null lets every step through. Only setFileStepHook changes it.
FileStepHook g_fileStepHook = nullptr;

// False when a test hook refuses the step.
bool stepAllowed(FileStep step)
{
    // The steps guarded here are Open, Write, Flush, FlushFolder, Move, Delete and Map; each
    // refusal is reported with its own error.
    return g_fileStepHook == nullptr || g_fileStepHook(step);
}

// A read-only mapping: its own descriptor of the file and the file's size
// when the mapping was made.
class MappingObject : public KernelObject {
public:
    // The mapping holds a dup of the file's descriptor, so it stays usable after the file handle
    // is closed.
    MappingObject(int descriptor, size_t length) : fd(descriptor), size(length) {}
    ~MappingObject() override { ::close(fd); }
    int fd;
    size_t size;
};

// The live views by start address, with their lengths for unmapping.
std::map<const void*, size_t>& views()
{
    // Start address to length: UnmapViewOfFile receives only the address, but munmap needs the
    // length too.
    static std::map<const void*, size_t> list;
    return list;
}

std::mutex& viewsLock()
{
    static std::mutex lock;
    return lock;
}

void failWithErrno(int error)
{
    SetLastError(errorFromErrno(error));
}

// UTF-16 path to a POSIX path; "\" separators become "/".
bool toNativePath(const char16_t* path, std::string& out)
{
    // A null path is reported as ERROR_INVALID_PARAMETER; a path that cannot be converted is
    // reported as ERROR_NONE_MAPPED.
    if (!path || !wideToNative(path, out)) {
        SetLastError(path ? ERROR_NONE_MAPPED : ERROR_INVALID_PARAMETER);
        return false;
    }
    if (out.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    for (char& c : out) {
        if (c == '\\')
            c = '/';
    }
    return true;
}

FileObject* toFile(HANDLE handle)
{
    // The dynamic_cast rejects a handle of another kind, such as a search handle passed to
    // ReadFile.
    auto* object = dynamic_cast<FileObject*>(KernelObject::fromHandle(handle));
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

SearchObject* toSearch(HANDLE handle)
{
    auto* object = dynamic_cast<SearchObject*>(KernelObject::fromHandle(handle));
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// Describes one listed entry; false when it must be left out of the listing.
bool describeEntry(const SearchObject& search, const char* name, WIN32_FIND_DATAW* data)
{
    if (std::strchr(name, '\\'))
        return false;  // would read as a separator once handed back
    // With FNM_PERIOD a leading dot must be matched literally, so "*.txt" skips ".notes.txt".
    if (!search.pattern.empty() && fnmatch(search.pattern.c_str(), name, FNM_PERIOD) != 0)
        return false;
    std::u16string wide;
    // A name whose UTF-16 form plus its terminator exceeds MAX_PATH is left out rather than cut
    // short.
    if (!nativeToWide(name, wide) || wide.size() + 1 > MAX_PATH)
        return false;
    // Relative to the listed folder itself: the current folder may change
    // while a search is open.
    struct stat info;
    // Flags of 0 make fstatat follow symbolic links, so a link is described by its target.
    if (fstatat(dirfd(search.dir), name, &info, 0) != 0)
        return false;  // a dangling link or a vanished entry

    std::memset(data, 0, sizeof(*data));
    DWORD attributes = 0;
    // A folder gets the DIRECTORY attribute and a regular file gets nothing here; anything else
    // (device, pipe, socket) is marked SYSTEM.
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else if (!S_ISREG(info.st_mode))
        attributes |= FILE_ATTRIBUTE_SYSTEM;
    if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    // NORMAL is used only when no other attribute was set.
    data->dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    // Only regular files report a size. For example, 5368709120 bytes splits into high 1 and low
    // 1073741824.
    uint64_t size = S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    copyWide(wide, data->cFileName, MAX_PATH);
    return true;
}

bool nextEntry(SearchObject& search, WIN32_FIND_DATAW* data)
{
    for (;;) {
        // errno is reset because readdir returns null both at the end and on error; only a nonzero
        // errno tells an error apart.
        errno = 0;
        dirent* entry = readdir(search.dir);
        if (!entry) {
            SetLastError(errno ? errorFromErrno(errno) : ERROR_NO_MORE_FILES);
            return false;
        }
        // Entries that describeEntry leaves out are skipped, and reading goes on to the next one.
        if (describeEntry(search, entry->d_name, data))
            return true;
    }
}

// Flushes the folder that holds path, so that a rename in it is on disk.
bool flushFolderOf(const std::string& path)
{
    // A refusal by the hook is reported as a full disk.
    if (!stepAllowed(FileStep::FlushFolder)) {
        failWithErrno(ENOSPC);
        return false;
    }
    const size_t slash = path.rfind('/');
    // The folder keeps its trailing slash: "a/b" gives "a/", "/x" gives "/", and a bare "b" gives
    // ".".
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        failWithErrno(errno);
        return false;
    }
    const bool flushed = ::fsync(fd) == 0;
    if (!flushed)
        failWithErrno(errno);
    ::close(fd);
    return flushed;
}

// Streams source into target in 64 KiB chunks, creating or truncating the target. It returns false
// on any failed open, read, write, fsync or close.
bool copyFile(const std::string& source, const std::string& target, bool writeThrough)
{
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // A write that returns 0 counts as failure, so the loop cannot spin without progress.
        for (ssize_t done = 0; done < n && ok;) {
            ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
        if (!ok)
            break;
    }
    if (ok && writeThrough)
        ok = ::fsync(out) == 0;
    // close can report a write error that showed up late, so its result counts toward success.
    ok = (::close(out) == 0) && ok;
    ::close(in);
    return ok;
}

} // namespace

// Share mode, security, flags and template are ignored.
HANDLE CreateFileW(const char16_t* path, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE)
{
    std::string native;
    if (!toNativePath(path, native))
        return INVALID_HANDLE_VALUE;

    int flags = O_CLOEXEC;
    bool read = access & GENERIC_READ;
    bool write = access & GENERIC_WRITE;
    // Without either access bit the file is opened read-only.
    flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
        if (!write) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_TRUNC;
        break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }

    // Non-blocking only while opening, so a pipe cannot stall us before
    // it is refused below.
    int fd;
    do {
        fd = ::open(native.c_str(), flags | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Opening a folder is reported as access denied, not as a folder error.
        failWithErrno(errno == EISDIR ? EACCES : errno);
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    // Only a plain open for reading consults the Open hook.
    const bool readingOnly = disposition == OPEN_EXISTING && !write;
    // Anything but a regular file is refused. F_SETFL then clears O_NONBLOCK, so later reads and
    // writes block as usual.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK & ~O_CLOEXEC) != 0
        || (readingOnly && !stepAllowed(FileStep::Open))) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    auto* object = new (std::nothrow) FileObject(fd);
    if (!object) {
        ::close(fd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    // Cleared on success as well, so callers can read ERROR_SUCCESS after an open.
    SetLastError(ERROR_SUCCESS);
    return static_cast<KernelObject*>(object);
}

// Reads until count bytes are in or the file ends; a short count at the end of the file still
// succeeds.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* bytesRead, void* overlapped)
{
    if (bytesRead)
        *bytesRead = 0;
    FileObject* object = toFile(file);
    // Overlapped input is not supported and is reported as a bad handle.
    if (!object || overlapped) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!buffer && count > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD done = 0;
    while (done < count) {
        ssize_t n = ::read(object->fd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        // On failure, the bytes already read are still reported in bytesRead.
        if (n < 0) {
            failWithErrno(errno);
            if (bytesRead)
                *bytesRead = done;
            return 0;
        }
        if (n == 0)
            break;
        done += static_cast<DWORD>(n);
    }
    if (bytesRead)
        *bytesRead = done;
    return 1;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* bytesWritten, void* overlapped)
{
    if (bytesWritten)
        *bytesWritten = 0;
    FileObject* object = toFile(file);
    if (!object || overlapped) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!buffer && count > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A refused write stores half of its bytes, as a disk that fills up would.
    const bool refused = !stepAllowed(FileStep::Write);
    // For example, a refused write of 100 bytes stores 50, reports 50 and then fails with ENOSPC.
    const DWORD wanted = refused ? count / 2 : count;
    DWORD done = 0;
    while (done < wanted) {
        ssize_t n = ::write(object->fd, static_cast<const char*>(buffer) + done, wanted - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that stores nothing is treated as a full disk.
        if (n <= 0) {
            failWithErrno(n < 0 ? errno : ENOSPC);
            if (bytesWritten)
                *bytesWritten = done;
            return 0;
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten)
        *bytesWritten = done;
    if (refused) {
        failWithErrno(ENOSPC);
        return 0;
    }
    return 1;
}

BOOL FlushFileBuffers(HANDLE file)
{
    FileObject* object = toFile(file);
    if (!object)
        return 0;
    if (!stepAllowed(FileStep::Flush)) {
        failWithErrno(ENOSPC);
        return 0;
    }
    // fsync is retried when a signal interrupts it.
    int result;
    do {
        result = ::fsync(object->fd);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        failWithErrno(errno);
        return 0;
    }
    return 1;
}

// For example, with high 1 and low 0 the offset is 4294967296; with no high part, -10 from
// FILE_END seeks 10 bytes before the end.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod)
{
    FileObject* object = toFile(file);
    if (!object || moveMethod > FILE_END) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t offset;
    // When a high part is given, the low part is taken as unsigned: high -1 and low -10 combine to
    // -10.
    if (distanceHigh)
        offset = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                      static_cast<uint32_t>(distance));
    else
        offset = distance;  // a lone low part is signed
    int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    off_t result = ::lseek(object->fd, static_cast<off_t>(offset), whence);
    if (result < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);  // a negative target, as the system reports it
        return INVALID_SET_FILE_POINTER;
    }
    // The return value is only the low 32 bits. For example, position 4294967306 returns 10 and
    // stores 1 in the high part.
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(result) >> 32);
    // Setting success lets callers tell a real low part equal to INVALID_SET_FILE_POINTER from a
    // failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(result);
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh)
{
    FileObject* object = toFile(file);
    struct stat info;
    if (!object || fstat(object->fd, &info) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(info.st_size);
    // As with SetFilePointer, a caller without sizeHigh sees only the low 32 bits of a size above
    // 4 GiB.
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

// "saves\*.sav" becomes folder "saves/" with pattern "*.sav"; a bare "*" lists the current folder.
HANDLE FindFirstFileW(const char16_t* pattern, WIN32_FIND_DATAW* data)
{
    std::string native;
    if (!data || !toNativePath(pattern, native)) {
        if (!data)
            SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto* search = new (std::nothrow) SearchObject;
    if (!search) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    size_t slash = native.rfind('/');
    std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    search->folder = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
    // "*" and "*.*" both mean every entry. Passing "*.*" to fnmatch would require a dot, and a
    // leading dot would hide dot names.
    search->pattern = (name == "*" || name == "*.*") ? std::string() : name;
    // Entries are then read relative to this open folder.
    search->dir = opendir(search->folder.empty() ? "." : search->folder.c_str());
    if (!search->dir) {
        failWithErrno(errno);
        delete search;
        return INVALID_HANDLE_VALUE;
    }
    if (!nextEntry(*search, data)) {
        // An empty listing is reported as "file not found", not as "no more files".
        if (GetLastError() == ERROR_NO_MORE_FILES)
            SetLastError(ERROR_FILE_NOT_FOUND);
        delete search;
        return INVALID_HANDLE_VALUE;
    }
    // The handle now owns the open folder; FindClose closes it through the destructor.
    return static_cast<KernelObject*>(search);
}

BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data)
{
    SearchObject* object = toSearch(search);
    if (!object || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return nextEntry(*object, data) ? 1 : 0;
}

BOOL FindClose(HANDLE search)
{
    // The type is checked first, so a file handle cannot be closed through FindClose.
    if (!toSearch(search)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return CloseHandle(search);
}

BOOL CreateDirectoryW(const char16_t* path, void*)
{
    std::string native;
    if (!toNativePath(path, native))
        return 0;
    // A missing parent folder (ENOENT) is reported as "path not found".
    if (::mkdir(native.c_str(), 0777) != 0) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : errorFromErrno(errno));
        return 0;
    }
    return 1;
}

// Returns the size needed, terminator included, when buffer is null or too small; otherwise
// returns the length written without it. For example, "/home" with size 5 returns 6, and with size
// 6 it returns 5.
DWORD GetCurrentDirectoryW(DWORD size, char16_t* buffer)
{
    char native[PATH_MAX];
    std::u16string wide;
    if (!::getcwd(native, sizeof(native))) {
        failWithErrno(errno);
        return 0;
    }
    if (!nativeToWide(native, wide)) {
        SetLastError(ERROR_NONE_MAPPED);
        return 0;
    }
    if (!buffer || wide.size() + 1 > size)
        return static_cast<DWORD>(wide.size() + 1);
    copyWide(wide, buffer, size);
    return static_cast<DWORD>(wide.size());
}

BOOL SetCurrentDirectoryW(const char16_t* path)
{
    std::string native;
    if (!toNativePath(path, native))
        return 0;
    if (::chdir(native.c_str()) != 0) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : errorFromErrno(errno));
        return 0;
    }
    return 1;
}

BOOL MoveFileExW(const char16_t* source, const char16_t* target, DWORD flags)
{
    std::string from, to;
    if (!toNativePath(source, from) || !toNativePath(target, to))
        return 0;
    if (!stepAllowed(FileStep::Move)) {
        failWithErrno(ENOSPC);
        return 0;
    }
    struct stat info;
    // rename would silently replace an existing target, so without REPLACE_EXISTING the target's
    // existence is checked first.
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && ::stat(to.c_str(), &info) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return 0;
    }
    const bool writeThrough = flags & MOVEFILE_WRITE_THROUGH;
    if (::rename(from.c_str(), to.c_str()) == 0) {
        // The rename itself has happened: a folder that cannot be flushed
        // does not undo it.
        if (writeThrough)
            flushFolderOf(to);
        return 1;
    }
    // rename fails with EXDEV across file systems; copying is tried only when
    // MOVEFILE_COPY_ALLOWED permits it.
    if (errno != EXDEV || !(flags & MOVEFILE_COPY_ALLOWED)) {
        failWithErrno(errno);
        return 0;
    }
    if (!copyFile(from, to, writeThrough)) {
        // The error code is set before the partial target is removed, so it describes the copy
        // failure.
        failWithErrno(errno);
        ::unlink(to.c_str());
        return 0;
    }
    // The source is removed only after the copy succeeded, and after the folder flush when
    // write-through was asked for.
    if (writeThrough)
        flushFolderOf(to);
    ::unlink(from.c_str());
    return 1;
}

BOOL DeleteFileW(const char16_t* path)
{
    std::string native;
    if (!toNativePath(path, native))
        return 0;
    if (!stepAllowed(FileStep::Delete)) {
        failWithErrno(EACCES);
        return 0;
    }
    if (::unlink(native.c_str()) != 0) {
        // Deleting a folder is reported as access denied.
        failWithErrno(errno == EISDIR ? EACCES : errno);
        return 0;
    }
    return 1;
}

DWORD GetFileAttributesW(const char16_t* path)
{
    std::string native;
    if (!toNativePath(path, native))
        return INVALID_FILE_ATTRIBUTES;
    struct stat info;
    if (::stat(native.c_str(), &info) != 0) {
        failWithErrno(errno);
        return INVALID_FILE_ATTRIBUTES;
    }
    // Only the folder or normal distinction is reported; unlike a search entry, no HIDDEN or
    // SYSTEM attribute appears here.
    return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

BOOL LockFileEx(HANDLE file, DWORD flags, DWORD, DWORD, DWORD, void*)
{
    FileObject* object = toFile(file);
    if (!object)
        return 0;
    // Only an exclusive, non-waiting request is accepted. The range arguments are ignored, since
    // flock locks the whole file.
    if (flags != (LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int result;
    do {
        result = ::flock(object->fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // A lock held through another descriptor is reported as ERROR_LOCK_VIOLATION.
        if (errno == EWOULDBLOCK)
            SetLastError(ERROR_LOCK_VIOLATION);
        else
            failWithErrno(errno);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    return 1;
}

BOOL FlushFolderOfW(const char16_t* path)
{
    std::string native;
    if (!toNativePath(path, native))
        return 0;
    return flushFolderOf(native) ? 1 : 0;
}

FileStepHook setFileStepHook(FileStepHook hook)
{
    // The previous hook is returned so that a test can put it back.
    FileStepHook previous = g_fileStepHook;
    g_fileStepHook = hook;
    return previous;
}

DWORD GetModuleFileNameW(HMODULE module, char16_t* buffer, DWORD size)
{
    if (module || !buffer || size == 0) {
        // A non-null module is reported as not found; a null buffer or a size of 0 is reported as
        // an insufficient buffer.
        SetLastError(module ? ERROR_MOD_NOT_FOUND : ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    char native[PATH_MAX];
    // readlink does not add a terminator, so the length n is used to build the string.
    ssize_t n = ::readlink("/proc/self/exe", native, sizeof(native) - 1);
    std::u16string wide;
    if (n <= 0 || !nativeToWide(std::string(native, static_cast<size_t>(n)), wide)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // The path is cut to size - 1 units and terminated, and size is returned. For example, a
    // 10-unit path with size 8 copies 7 units and returns 8.
    if (wide.size() + 1 > size) {
        wide.copy(buffer, size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    copyWide(wide, buffer, size);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(wide.size());
}

HANDLE CreateFileMappingW(HANDLE file, void*, DWORD protect, DWORD maximumSizeHigh, DWORD maximumSizeLow,
                          const char16_t* name)
{
    FileObject* object = toFile(file);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Only unnamed, read-only mappings of the whole file are supported.
    if (protect != PAGE_READONLY || maximumSizeHigh != 0 || maximumSizeLow != 0 || name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    struct stat info;
    // An empty file is refused, since a mapping of zero length cannot be made. The size recorded
    // here is the limit for later views.
    if (fstat(object->fd, &info) != 0 || info.st_size <= 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const int fd = ::dup(object->fd);
    if (fd < 0) {
        failWithErrno(errno);
        return nullptr;
    }
    auto* mapping = new (std::nothrow) MappingObject(fd, static_cast<size_t>(info.st_size));
    if (!mapping) {
        ::close(fd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<KernelObject*>(mapping);
}

const void* MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, size_t bytes)
{
    auto* object = dynamic_cast<MappingObject*>(KernelObject::fromHandle(mapping));
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Views always start at offset 0. A length of 0 maps the whole file as it was sized when the
    // mapping was made.
    if (desiredAccess != FILE_MAP_READ || offsetHigh != 0 || offsetLow != 0 || bytes > object->size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!stepAllowed(FileStep::Map)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const size_t length = bytes != 0 ? bytes : object->size;
    void* view = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, object->fd, 0);
    if (view == MAP_FAILED) {
        failWithErrno(errno);
        return nullptr;
    }
    // The view is recorded under the lock, since views may be made and released from different
    // threads.
    std::lock_guard<std::mutex> hold(viewsLock());
    views()[view] = length;
    SetLastError(ERROR_SUCCESS);
    return view;
}

// Only the exact start address of a live view is accepted; an address inside a view is refused.
BOOL UnmapViewOfFile(const void* view)
{
    size_t length = 0;
    {
        std::lock_guard<std::mutex> hold(viewsLock());
        const auto it = views().find(view);
        if (it == views().end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        length = it->second;
        // The entry is erased under the lock and unmapped after the lock is released.
        views().erase(it);
    }
    ::munmap(const_cast<void*>(view), length);
    SetLastError(ERROR_SUCCESS);
    return 1;
}

} // namespace platform
