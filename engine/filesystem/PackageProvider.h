// The provider of one package file.
#pragma once

#include "engine/filesystem/HashBasedProvider.h"
#include "engine/filesystem/LockedStorageFile.h"

namespace velmara::filesystem {

// Package layout (little-endian, packed): "dpak", a u64 entry count, then
// each entry: u8 type (0 stored, 1 LZO1X, 2 zlib), u32 unpacked size,
// u32 reserved, u32 packed size, u32 reserved, u32 name length, the name,
// the packed bytes. The entries follow one another without gaps and the
// last one ends the file.
class PackageProvider : public HashBasedProvider {
public:
    static constexpr uint32_t kMagic = 0x6B617064;  // "dpak" read as a little-endian word

    // Told, with the name given to setDamageHandler, that an entry of the
    // package was found damaged as it was opened. One that returns leaves
    // that open failed.
    using DamageHandler = void (*)(const char* name);

    explicit PackageProvider(const String& path);
    ~PackageProvider() override;

    // Indexes the entries; false for a damaged index, whose entries read
    // before the damage stay usable. An index is damaged when an entry
    // reaches past the file's end or the last one ends before it (a count
    // that lost entries, or bytes that belong to none).
    bool readIndex();

    // Whether every entry reads whole: each one is unpacked once (see
    // PackageFile::verify), so this costs what reading them all costs. A
    // package whose packed bytes are damaged fails here even when its index
    // reads. The damage handler is not told.
    bool verifyEntries();

    // The result of the index read done by the constructor.
    bool indexValid() const { return m_indexValid; }
    // Whether there was a package file to open. One that was there but
    // whose index is not valid is damaged (cut short, or its index or an
    // entry reaches past its end), not missing.
    bool found() const { return m_found; }

    // Who hears of an entry whose bytes turn out damaged when it is opened
    // (see PackageFile::open): the index check at mount looks at no entry's
    // bytes, so that is where damage inside an entry shows.
    void setDamageHandler(DamageHandler handler, const char* name);
    // Tells the handler, if there is one, of a damaged entry.
    void reportDamage() const;

private:
    LockedStorageFile m_package;
    DamageHandler m_damageHandler = nullptr;
    const char* m_damageName = nullptr;
    bool m_found = false;
    bool m_indexValid = false;
};

} // namespace velmara::filesystem
