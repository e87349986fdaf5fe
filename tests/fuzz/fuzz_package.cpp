// Feeds arbitrary bytes to the package reader as a package file: the index
// is read, then every entry is opened, read in pieces and whole, sought and
// closed. The sanitizers catch any read or write outside the buffers, and
// libFuzzer any hang or oversized allocation. What the game's start decides
// by is checked too: a package file that is there is found, every entry the
// index took lies inside the package, whether or not the index as a whole
// was valid (one that is not is refused as damaged), and the check of every
// entry passes exactly when each entry then opens and reads whole, leaving
// no packed entry open behind it.
#include "engine/filesystem/File.h"
#include "engine/filesystem/PackageFile.h"
#include "engine/filesystem/PackageProvider.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// One in-memory file reused for every input, reached through its /proc path.
int packageDescriptor()
{
    static int s_fd = memfd_create("fuzz_package", 0);
    return s_fd;
}

// The bytes of the package file written last.
size_t g_packageSize = 0;

bool writeInput(const uint8_t* data, size_t size)
{
    g_packageSize = 0;
    int fd = packageDescriptor();
    if (fd < 0 || ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0)
        return false;
    // Inputs not starting like a package get its magic in front, so the
    // fuzzer spends its time behind the magic test.
    if (size == 0 || data[0] != 'd') {
        if (write(fd, "dpak", 4) != 4)
            return false;
        g_packageSize = 4;
    }
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    g_packageSize += size;
    return true;
}

// Whether the entry opened and read whole.
bool exercise(velmara::filesystem::File* file)
{
    if (!file->open())
        return false;
    uint32_t size = file->size();
    std::vector<uint8_t> buffer(size + 1);
    uint32_t piece = size / 3 + 1;
    for (uint32_t at = 0; at + piece <= size; at += piece)
        file->read(buffer.data(), piece);
    file->seek(0);
    const bool whole = file->read(buffer.data(), size) && file->position() == size;
    file->seek(size > 0 ? size - 1 : 0);
    file->read(buffer.data(), 2);  // past the end: refused
    file->close();
    file->read(buffer.data(), 1);
    return whole;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!writeInput(data, size))
        return 0;
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/self/fd/%d", packageDescriptor());
    velmara::filesystem::PackageProvider package{velmara::String(path)};
    if (!package.found())
        __builtin_trap();
    const bool verified = package.verifyEntries();
    bool allWhole = true;
    for (velmara::filesystem::File* file = package.first(); file; file = package.next(file)) {
        const auto* entry = static_cast<velmara::filesystem::PackageFile*>(file);
        if (uint64_t(entry->dataOffset()) + entry->packedSize() > g_packageSize)
            __builtin_trap();
        if (dynamic_cast<velmara::filesystem::CompressedPackageFile*>(file) && file->isOpen())
            __builtin_trap();
        allWhole = exercise(file) && allWhole;
        if (package.find(file->path()) != file)
            __builtin_trap();
    }
    if (verified != allWhole)
        __builtin_trap();
    return 0;
}
