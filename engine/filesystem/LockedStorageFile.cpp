// Locked reads of a package file shared by its entries.
#include "engine/filesystem/LockedStorageFile.h"

#include "platform/system/Files.h"
#include "platform/system/Handle.h"

#include <cstdlib>
#include <cstring>

namespace velmara::filesystem {

namespace {

// Each buffer is a block whose first bytes hold its capacity; small
// entries share one size, so any kept buffer fits them.
constexpr std::size_t kBlockHeader = 16;
// Requests under this size still get this capacity, so the one spare block fits every small entry
// that follows.
constexpr uint32_t kSmallestBuffer = 4096;
// Blocks above this capacity are freed on return instead of kept, which bounds the memory held
// between reads.
constexpr uint32_t kLargestKept = 65536;

// The capacity is read with memcpy, so no alignment of the block's start is assumed.
uint32_t capacityOf(const uint8_t* block)
{
    uint32_t capacity;
    std::memcpy(&capacity, block, sizeof(capacity));
    return capacity;
}

} // namespace

LockedStorageFile::LockedStorageFile(const String& path) : StorageFile(path, nullptr)
{
    m_lock.init();
}

LockedStorageFile::~LockedStorageFile()
{
    // The spare block is freed outside the lock, since m_spare is atomic and taken with exchange.
    std::free(m_spare.exchange(nullptr));
    m_lock.enter();
    if (m_view)
        platform::UnmapViewOfFile(m_view);
    m_view = nullptr;
    if (isOpen())
        close();
    m_lock.leave();
    m_lock.destroy();
}

bool LockedStorageFile::openLocked()
{
    m_lock.enter();
    bool ok = open();
    // The package is mapped at most once: only after a successful open, only when no view exists,
    // and never for an empty file.
    if (ok && !m_view && size() > 0) {
        // The mapping handle may go at once: the view keeps the bytes.
        platform::HANDLE mapping = platform::CreateFileMappingW(handle(), nullptr, platform::PAGE_READONLY, 0, 0,
                                                                nullptr);
        if (mapping) {
            m_view = static_cast<const uint8_t*>(platform::MapViewOfFile(mapping, platform::FILE_MAP_READ, 0, 0, 0));
            // When mapping fails m_viewSize stays zero, so bytesAt returns null and entries fall
            // back to readAt.
            m_viewSize = m_view ? size() : 0;
            platform::CloseHandle(mapping);
        }
    }
    m_lock.leave();
    return ok;
}

uint8_t* LockedStorageFile::takeBuffer(uint32_t size)
{
    // The exchange takes the spare atomically, so two threads never receive the same block; a
    // spare too small for size is freed.
    uint8_t* block = m_spare.exchange(nullptr);
    if (block && capacityOf(block) >= size)
        return block + kBlockHeader;
    std::free(block);
    // Example: size 100 gets a 4096-byte capacity plus the 16-byte header; size 70000 gets exactly
    // 70000.
    const uint32_t capacity = size < kSmallestBuffer ? kSmallestBuffer : size;
    block = static_cast<uint8_t*>(std::malloc(kBlockHeader + capacity));
    if (!block)
        return nullptr;
    std::memcpy(block, &capacity, sizeof(capacity));
    return block + kBlockHeader;
}

void LockedStorageFile::giveBuffer(uint8_t* buffer)
{
    if (!buffer)
        return;
    uint8_t* block = buffer - kBlockHeader;
    if (capacityOf(block) > kLargestKept) {
        std::free(block);
        return;
    }
    // This block becomes the spare and the previous spare, if any, is freed, so at most one block
    // is kept.
    std::free(m_spare.exchange(block));
}

void LockedStorageFile::freeBuffer(uint8_t* buffer)
{
    if (buffer)
        std::free(buffer - kBlockHeader);
}

bool LockedStorageFile::readAt(void* buffer, uint64_t offset, uint32_t count)
{
    // offset + count is summed in 64 bits, so it cannot wrap; the offset must also fit the 32-bit
    // seek.
    if (!buffer || offset + count > size() || offset > UINT32_MAX)
        return false;
    m_lock.enter();
    // Seek and read share one lock so another thread cannot move the position between them; the
    // final position catches a short read.
    bool ok = isOpen() && seek(static_cast<uint32_t>(offset)) && read(buffer, count) &&
              position() == offset + count;
    m_lock.leave();
    return ok;
}

} // namespace velmara::filesystem
