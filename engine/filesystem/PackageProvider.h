// The provider of one package file.
#pragma once

#include "engine/filesystem/HashBasedProvider.h"
#include "engine/filesystem/LockedStorageFile.h"

namespace velmara::filesystem {

// Package layout (little-endian, packed): "dpak", a u64 entry count, then
// each entry: u8 type (0 stored, 1 LZO1X, 2 zlib), u32 unpacked size,
// u32 reserved, u32 packed size, u32 reserved, u32 name length, the name,
// the packed bytes.
class PackageProvider : public HashBasedProvider {
public:
    static constexpr uint32_t kMagic = 0x6B617064;  // "dpak" read as a little-endian word

    explicit PackageProvider(const String& path);
    ~PackageProvider() override;

    // Indexes the entries; false for a damaged index, whose entries read
    // before the damage stay usable.
    bool readIndex();

    // Whether every entry reads whole: each one is unpacked once (see
    // PackageFile::verify), so this costs what reading them all costs. A
    // package cut short in its data, or whose packed bytes are damaged,
    // fails here even when its index reads.
    bool verifyEntries();

    // The result of the index read done by the constructor.
    bool indexValid() const { return m_indexValid; }
    // Whether there was a package file to open. One that was there but
    // whose index is not valid is damaged (cut short, or its index or an
    // entry reaches past its end), not missing.
    bool found() const { return m_found; }

private:
    LockedStorageFile m_package;
    bool m_found = false;
    bool m_indexValid = false;
};

} // namespace velmara::filesystem
