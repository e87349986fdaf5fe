// Reading and unpacking package entries.
#include "engine/filesystem/PackageFile.h"

#include "engine/filesystem/LockedStorageFile.h"
#include "engine/filesystem/PackageProvider.h"

#include <cstdlib>
#include <cstring>
#include <lzo/lzo1x.h>
#include <zlib.h>

namespace velmara::filesystem {

namespace {

uint32_t readU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Neither decoder turns one packed byte into more than this many bytes
// (deflate's limit is about 1032, LZO1X's about 255), so a larger unpacked
// size is a lie and is refused before anything is allocated for it.
constexpr uint64_t kMaxExpansion = 1032;
constexpr uint64_t kExpansionSlack = 64;

} // namespace

PackageEntryHeader PackageEntryHeader::decode(const uint8_t* bytes)
{
    PackageEntryHeader header;
    header.type = bytes[0];
    header.unpackedSize = readU32(bytes + 1);
    header.packedSize = readU32(bytes + 9);
    header.nameLength = readU32(bytes + 17);
    return header;
}

PackageFile::PackageFile(const String& path, const uint8_t* header, uint32_t dataOffset, LockedStorageFile* package,
                         const PackageProvider* owner)
    : File(path), m_dataOffset(dataOffset), m_package(package), m_owner(owner)
{
    PackageEntryHeader fields = PackageEntryHeader::decode(header);
    m_size = fields.unpackedSize;
    m_packedSize = fields.packedSize;
}

bool PackageFile::seek(uint32_t position)
{
    m_position = position;
    return true;
}

void PackageFile::reportDamage() const
{
    if (m_owner != nullptr)
        m_owner->reportDamage();
}

bool UncompressedPackageFile::read(void* buffer, uint32_t count)
{
    if (count == 0)
        return true;
    uint64_t end = static_cast<uint64_t>(m_position) + count;
    if (!buffer || end > m_size || end > m_packedSize || !checked())
        return false;
    const uint64_t at = static_cast<uint64_t>(m_dataOffset) + m_position;
    if (const uint8_t* bytes = m_package->bytesAt(at, count))
        std::memcpy(buffer, bytes, count);
    else if (!m_package->readAt(buffer, at, count))
        return false;
    m_position += count;
    return true;
}

bool UncompressedPackageFile::open()
{
    m_position = 0;
    return checked();
}

bool UncompressedPackageFile::checked()
{
    if (m_check == Check::kNotRun) {
        m_check = verify() ? Check::kPassed : Check::kFailed;
        if (m_check == Check::kFailed)
            reportDamage();
    }
    return m_check == Check::kPassed;
}

bool UncompressedPackageFile::close()
{
    return true;
}

bool UncompressedPackageFile::isOpen()
{
    return true;
}

bool UncompressedPackageFile::verify()
{
    // Stored bytes are the entry itself: any other count is damage.
    return m_size == m_packedSize;
}

CompressedPackageFile::~CompressedPackageFile()
{
    // The package may be gone already: the buffer is freed, not given back.
    LockedStorageFile::freeBuffer(m_buffer);
}

bool CompressedPackageFile::read(void* buffer, uint32_t count)
{
    if (!m_buffer)
        return false;
    if (count == 0)
        return true;
    if (!buffer || static_cast<uint64_t>(m_position) + count > m_size)
        return false;
    std::memcpy(buffer, m_buffer + m_position, count);
    m_position += count;
    return true;
}

bool CompressedPackageFile::open()
{
    // Opening an entry that is already open (another user of the same
    // path) rewinds it and keeps its unpacked bytes.
    if (m_buffer) {
        m_position = 0;
        return true;
    }
    bool damaged = false;
    if (unpackWhole(damaged)) {
        m_position = 0;
        return true;
    }
    if (damaged)
        reportDamage();
    return false;
}

bool CompressedPackageFile::unpackWhole(bool& damaged)
{
    damaged = true;
    if (m_size > static_cast<uint64_t>(m_packedSize) * kMaxExpansion + kExpansionSlack)
        return false;
    if (static_cast<uint64_t>(m_dataOffset) + m_packedSize > m_package->size())
        return false;
    damaged = false;
    if (!m_package->isOpen())
        return false;
    // One byte at least, so an empty entry still reads as open.
    m_buffer = m_package->takeBuffer(m_size ? m_size : 1);
    // Unpacked straight from the mapped package; a copy only when the
    // package could not be mapped.
    const uint8_t* packed = m_package->bytesAt(m_dataOffset, m_packedSize);
    uint8_t* copy = nullptr;
    bool ok = m_buffer != nullptr;
    if (ok && !packed) {
        copy = static_cast<uint8_t*>(std::malloc(m_packedSize ? m_packedSize : 1));
        ok = copy && (m_packedSize == 0 || m_package->readAt(copy, m_dataOffset, m_packedSize));
        packed = copy;
    }
    if (ok && !unpack(packed)) {
        damaged = true;
        ok = false;
    }
    std::free(copy);
    if (!ok)
        close();
    return ok;
}

bool CompressedPackageFile::close()
{
    m_package->giveBuffer(m_buffer);
    m_buffer = nullptr;
    return true;
}

bool CompressedPackageFile::isOpen()
{
    return m_buffer != nullptr;
}

bool CompressedPackageFile::verify()
{
    if (m_buffer)
        return true;
    // The buffer goes back to the package, so the next entry unpacks into
    // it without another allocation.
    bool damaged = false;
    const bool whole = unpackWhole(damaged);
    close();
    return whole;
}

bool LzoPackageFile::unpack(const uint8_t* packed)
{
    // The bounded decoder: a damaged stream cannot write past the buffer
    // nor read past the packed bytes.
    lzo_uint length = m_size;
    int result = lzo1x_decompress_safe(packed, m_packedSize, m_buffer, &length, nullptr);
    return result == LZO_E_OK && length == m_size;
}

bool ZLibPackageFile::unpack(const uint8_t* packed)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (inflateInit2(&stream, 15) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(packed);
    stream.avail_in = m_packedSize;
    stream.next_out = m_buffer;
    stream.avail_out = m_size;
    // All input is at hand and the output has its full size: finishing in
    // one call spares zlib its window of the last 32 KB written.
    int result = inflate(&stream, Z_FINISH);
    // A stream that ends before the declared size also reports its end.
    bool ok = result == Z_STREAM_END && stream.total_out == m_size;
    inflateEnd(&stream);
    return ok;
}

} // namespace velmara::filesystem
