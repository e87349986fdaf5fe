// Reading a package's index into entry files.
#include "engine/filesystem/PackageProvider.h"

#include "engine/filesystem/PackageFile.h"
#include "engine/filesystem/Path.h"

#include <lzo/lzo1x.h>
#include <string>

namespace velmara::filesystem {

namespace {

constexpr uint32_t kNameChunk = 511;

} // namespace

PackageProvider::PackageProvider(const String& path) : m_package(path)
{
    m_found = m_package.openLocked();
    lzo_init();
    m_indexValid = readIndex();
}

PackageProvider::~PackageProvider() = default;

bool PackageProvider::readIndex()
{
    uint8_t magic[4];
    if (m_package.size() < 4 || !m_package.readAt(magic, 0, 4))
        return false;
    if ((magic[0] | magic[1] << 8 | magic[2] << 16 | static_cast<uint32_t>(magic[3]) << 24) != kMagic)
        return false;
    uint8_t countBytes[8];
    if (m_package.size() < 12 || !m_package.readAt(countBytes, 4, 8))
        return false;
    uint64_t count = 0;
    for (int i = 7; i >= 0; --i)
        count = count << 8 | countBytes[i];

    // Every step is tested against the package's size in 64 bits, so a
    // lying length can neither wrap the offset back nor run past the end.
    const uint64_t packageSize = m_package.size();
    uint64_t offset = 12;
    while (count > 0) {
        uint8_t header[PackageEntryHeader::kSize];
        if (offset + PackageEntryHeader::kSize > packageSize || !m_package.readAt(header, offset, sizeof(header)))
            return false;
        PackageEntryHeader fields = PackageEntryHeader::decode(header);
        uint64_t nameOffset = offset + PackageEntryHeader::kSize;
        if (nameOffset + fields.nameLength > packageSize)
            return false;
        std::string name(fields.nameLength, '\0');
        for (uint32_t done = 0; done < fields.nameLength;) {
            uint32_t chunk = fields.nameLength - done < kNameChunk ? fields.nameLength - done : kNameChunk;
            if (!m_package.readAt(name.data() + done, nameOffset + done, chunk))
                return false;
            done += chunk;
        }
        uint64_t dataOffset = nameOffset + fields.nameLength;
        if (dataOffset + fields.packedSize > packageSize)
            return false;
        // A stored entry is its packed bytes: sizes that differ are damage
        // the index shows.
        if (fields.type == 0 && fields.unpackedSize != fields.packedSize)
            return false;

        String path(name.c_str(), fields.nameLength);
        normalizePath(path);
        auto offset32 = static_cast<uint32_t>(dataOffset);
        File* file = nullptr;
        switch (fields.type) {
        case 0: file = new UncompressedPackageFile(path, header, offset32, &m_package, this); break;
        case 1: file = new LzoPackageFile(path, header, offset32, &m_package, this); break;
        case 2: file = new ZLibPackageFile(path, header, offset32, &m_package, this); break;
        default: break;  // an unknown kind is stepped over
        }
        if (file)
            addFile(file);
        offset = dataOffset + fields.packedSize;
        --count;
    }
    // Bytes after the last entry mean the count lost some.
    return offset == packageSize;
}

bool PackageProvider::verifyEntries()
{
    for (File* file = first(); file; file = next(file)) {
        if (!static_cast<PackageFile*>(file)->verify())
            return false;
    }
    return true;
}

void PackageProvider::setDamageHandler(DamageHandler handler, const char* name)
{
    m_damageHandler = handler;
    m_damageName = name;
}

void PackageProvider::reportDamage() const
{
    if (m_damageHandler != nullptr)
        m_damageHandler(m_damageName);
}

} // namespace velmara::filesystem
