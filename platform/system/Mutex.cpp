// Named mutexes over lock files in a per-user folder. A mutex exists while
// its creator holds an open-file-description lock on the file: the kernel
// drops that lock when the process ends in any way (SIGKILL included), so a
// file left behind by a crash is a dead name, not a live mutex. Lock files
// rather than a plain "file exists" test, because files outlive processes.
// Such dead files are removed by the next creation of a named mutex, so
// that crashed processes do not leave them piling up in the folder.
#include "platform/system/Mutex.h"

#include "platform/system/Handle.h"
#include "platform/system/LastError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

class MutexObject : public KernelObject {
public:
    ~MutexObject() override
    {
        // The name is removed while the lock is still held, so a process
        // that opens the old file afterwards sees it unlinked and retries.
        if (owner)
            unlink(path.c_str());
        if (fd >= 0)
            close(fd);
    }

    std::string path;   // empty for an unnamed mutex
    int fd = -1;        // held only by the creator
    bool owner = false;
};

// A folder only this user can write to: $XDG_RUNTIME_DIR when it is usable,
// else /tmp/velmara-<uid>, made on first use.
bool isPrivateFolder(const char* path, bool mustBeOnlyOurs)
{
    struct stat info;
    if (lstat(path, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    return !mustBeOnlyOurs || (info.st_mode & 077) == 0;
}

bool lockFolder(std::string* folder)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && isPrivateFolder(runtime, false)) {
        *folder = runtime;
        return true;
    }
    char path[64];
    std::snprintf(path, sizeof(path), "/tmp/velmara-%u", static_cast<unsigned>(getuid()));
    if (mkdir(path, 0700) != 0 && errno != EEXIST) {
        SetLastError(errorFromErrno(errno));
        return false;
    }
    if (!isPrivateFolder(path, true)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    *folder = path;
    return true;
}

void appendUtf8(std::string* out, char32_t c)
{
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (c >> 18)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The file name of a mutex name. Names are case-sensitive and may hold any
// character, so everything but a few safe ones is written as %XX bytes;
// names too long for a file name are replaced by a hash of themselves.
std::string fileNameOf(const char16_t* name)
{
    std::string utf8;
    for (const char16_t* p = name; *p; ++p) {
        char32_t c = *p;
        if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        appendUtf8(&utf8, c);
    }
    std::string encoded = "mutex-";
    for (unsigned char c : utf8) {
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
                    || c == '-' || (c == '.' && encoded.size() > 6);
        if (safe) {
            encoded.push_back(static_cast<char>(c));
        } else {
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%%%02X", c);
            encoded += hex;
        }
    }
    if (encoded.size() > 200) {
        uint64_t hash = 0xCBF29CE484222325ull;
        for (unsigned char c : utf8)
            hash = (hash ^ c) * 0x100000001B3ull;
        char hashed[40];
        std::snprintf(hashed, sizeof(hashed), "mutex-#%016llX", static_cast<unsigned long long>(hash));
        encoded = hashed;
    }
    return encoded + ".lock";
}

constexpr char kFilePrefix[] = "mutex-";
constexpr char kFileSuffix[] = ".lock";

bool pathOf(const char16_t* name, std::string* path, std::string* folder = nullptr)
{
    if (!name[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::string found;
    if (!lockFolder(&found))
        return false;
    *path = found + "/" + fileNameOf(name);
    if (folder)
        *folder = found;
    return true;
}

bool isLockFileName(const char* name)
{
    size_t length = std::strlen(name);
    size_t prefix = sizeof(kFilePrefix) - 1;
    size_t suffix = sizeof(kFileSuffix) - 1;
    return length > prefix + suffix && std::strncmp(name, kFilePrefix, prefix) == 0
           && std::strcmp(name + length - suffix, kFileSuffix) == 0;
}

// Two one-byte locks of each file: the creator holds the first for as long
// as the mutex lives; the second is held for a moment by whoever is about
// to take the first or to remove a file whose first is free, so that the
// two cannot pass each other.
constexpr off_t kLiveByte = 0;
constexpr off_t kRemovalByte = 1;

struct flock byteLock(short type, off_t byte)
{
    struct flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return lock;
}

// Whether some open file description holds the mutex of the file; the test
// takes no lock itself, so it cannot make a creator fail meanwhile.
bool isHeld(int fd)
{
    struct flock lock = byteLock(F_WRLCK, kLiveByte);
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return false;
    return lock.l_type != F_UNLCK;
}

bool isSameFile(int fd, const std::string& path)
{
    struct stat opened;
    struct stat named;
    return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev
           && opened.st_ino == named.st_ino;
}

// Removes the lock files of the folder that no live process holds. A file
// busy with a creator is passed over; one removed under a creator's feet is
// noticed by it (the path names another file) and made anew.
void removeDeadFiles(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (!isLockFileName(entry->d_name))
            continue;
        std::string path = folder + "/" + entry->d_name;
        int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct flock removal = byteLock(F_WRLCK, kRemovalByte);
        if (fcntl(fd, F_OFD_SETLK, &removal) == 0 && !isHeld(fd) && isSameFile(fd, path))
            unlink(path.c_str());
        close(fd);
    }
    closedir(dir);
}

enum class Take { Owned, Held, Failed };

// Takes the mutex of the file at path. A creator that closes its mutex, and
// the removal of dead files, unlink the file, so after taking it the file
// must still be the one the path names; otherwise the take is tried again
// on a new file.
Take takeLock(const std::string& path, int* outFd)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            SetLastError(errorFromErrno(errno));
            return Take::Failed;
        }
        // Waits only for a removal or another creator, which hold it briefly.
        struct flock removal = byteLock(F_WRLCK, kRemovalByte);
        int result;
        do {
            result = fcntl(fd, F_OFD_SETLKW, &removal);
        } while (result != 0 && errno == EINTR);
        struct flock live = byteLock(F_WRLCK, kLiveByte);
        if (result == 0)
            result = fcntl(fd, F_OFD_SETLK, &live);
        if (result != 0) {
            int error = errno;
            bool unlinked = !isSameFile(fd, path);
            close(fd);
            if (error != EAGAIN && error != EACCES) {
                SetLastError(errorFromErrno(error));
                return Take::Failed;
            }
            if (unlinked)
                continue;  // its creator was closing it
            return Take::Held;
        }
        struct flock done = byteLock(F_UNLCK, kRemovalByte);
        fcntl(fd, F_OFD_SETLK, &done);
        if (isSameFile(fd, path)) {
            *outFd = fd;
            return Take::Owned;
        }
        close(fd);
    }
    SetLastError(ERROR_ACCESS_DENIED);
    return Take::Failed;
}

} // namespace

HANDLE CreateMutexW(void* /*securityAttributes*/, BOOL /*initialOwner*/, const char16_t* name)
{
    MutexObject* mutex = nullptr;
    if (!name) {
        mutex = new MutexObject;
        SetLastError(ERROR_SUCCESS);
        return static_cast<KernelObject*>(mutex);
    }
    std::string path;
    std::string folder;
    if (!pathOf(name, &path, &folder))
        return nullptr;
    removeDeadFiles(folder);
    int fd = -1;
    switch (takeLock(path, &fd)) {
    case Take::Failed:
        return nullptr;
    case Take::Held:
        mutex = new MutexObject;
        mutex->path = path;
        SetLastError(ERROR_ALREADY_EXISTS);
        return static_cast<KernelObject*>(mutex);
    case Take::Owned:
        break;
    }
    mutex = new MutexObject;
    mutex->path = path;
    mutex->fd = fd;
    mutex->owner = true;
    SetLastError(ERROR_SUCCESS);
    return static_cast<KernelObject*>(mutex);
}

HANDLE OpenMutexW(DWORD /*desiredAccess*/, BOOL /*inheritHandle*/, const char16_t* name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string path;
    if (!pathOf(name, &path))
        return nullptr;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : errorFromErrno(errno));
        return nullptr;
    }
    bool held = isHeld(fd);
    close(fd);
    if (!held) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    MutexObject* mutex = new MutexObject;
    mutex->path = path;
    SetLastError(ERROR_SUCCESS);
    return static_cast<KernelObject*>(mutex);
}

} // namespace platform
