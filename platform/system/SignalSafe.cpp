// Crash-time file writing over open, write, mkdir and close alone.
#include "platform/system/SignalSafe.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr unsigned kPathSize = 4096;

bool writeAll(int fd, const char* text)
{
    // A null text counts as empty and writes nothing.
    size_t left = text ? std::strlen(text) : 0;
    while (left > 0) {
        ssize_t written = write(fd, text, left);
        // An interrupted write is retried. A short write advances the text so that the rest is
        // written on the next pass.
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (written <= 0)
            return false;
        text += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

bool makeOne(const char* folder)
{
    if (mkdir(folder, 0755) == 0)
        return true;
    struct stat info;
    // An existing entry counts only when it is a directory. A file of that name makes the call
    // fail.
    return errno == EEXIST && stat(folder, &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool createFoldersSignalSafe(const char* folder)
{
    if (!folder || !folder[0])
        return false;
    size_t length = std::strlen(folder);
    if (length >= kPathSize)
        return false;
    // The path is copied into a stack buffer so that each parent can be cut off in place without
    // touching the heap.
    char path[kPathSize];
    std::memcpy(path, folder, length + 1);
    // Example: "/a/b/" trims to "/a/b". The loop then makes "/a", and the last call makes "/a/b".
    while (length > 1 && path[length - 1] == '/')
        path[--length] = '\0';
    // Each parent in turn, from the first component below the root.
    for (size_t i = 1; i < length; ++i) {
        if (path[i] != '/')
            continue;
        // Terminating the buffer at the separator turns it into the parent's path for one call.
        // The separator is put back before any return.
        path[i] = '\0';
        bool made = makeOne(path);
        path[i] = '/';
        if (!made)
            return false;
    }
    return makeOne(path);
}

bool writeFileSignalSafe(const char* path, const char* const* texts, unsigned count)
{
    if (!path)
        return false;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool written = true;
    for (unsigned i = 0; i < count && written; ++i)
        written = writeAll(fd, texts[i]);
    // The file is closed even after a failed write, and a failed close also makes the result
    // false.
    return close(fd) == 0 && written;
}

void writeStandardErrorSignalSafe(const char* const* texts, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        // The first text that fails to write stops the rest.
        if (!writeAll(STDERR_FILENO, texts[i]))
            return;
    }
}

} // namespace platform
