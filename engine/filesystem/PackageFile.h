// The entries of a package: stored, LZO1X-packed or zlib-packed.
#pragma once

#include "engine/filesystem/File.h"

#include <cstdint>

namespace velmara::filesystem {

class LockedStorageFile;
class PackageProvider;

// The fixed 21-byte header in front of every entry's name.
struct PackageEntryHeader {
    static constexpr unsigned kSize = 21;

    uint8_t type;
    uint32_t unpackedSize;
    uint32_t packedSize;
    uint32_t nameLength;

    // Decodes the little-endian header bytes; the reserved words are not read.
    static PackageEntryHeader decode(const uint8_t* bytes);
};

class PackageFile : public File {
public:
    // The owner hears of an entry that an open finds damaged.
    PackageFile(const String& path, const uint8_t* header, uint32_t dataOffset, LockedStorageFile* package,
                const PackageProvider* owner);

    bool seek(uint32_t position) override;

    // Whether a read gives the entry's whole size: a stored entry's bytes
    // cover it, a packed entry unpacks to exactly it. A packed entry is
    // unpacked for that as its open unpacks it, and closed again; one that
    // is open already has passed. Unlike a failed open, a failed check is
    // not reported to the owner.
    virtual bool verify() = 0;

    uint32_t packedSize() const { return m_packedSize; }
    uint32_t dataOffset() const { return m_dataOffset; }

protected:
    // Tells the owner that the entry's bytes are damaged.
    void reportDamage() const;

    uint32_t m_packedSize;
    uint32_t m_dataOffset;
    LockedStorageFile* m_package;
    const PackageProvider* m_owner;
};

// Read straight from the package, always open: readers never open it, so
// its first read runs the check an open runs.
class UncompressedPackageFile : public PackageFile {
public:
    using PackageFile::PackageFile;

    // Reads never reach outside the entry: false for more bytes than remain,
    // and for every read of an entry the check refused.
    bool read(void* buffer, uint32_t count) override;
    // Rewinds; false for an entry whose stored bytes are not its size, which
    // is reported as damage.
    bool open() override;
    bool close() override;
    bool isOpen() override;
    bool verify() override;

private:
    // Runs the check once, reporting damage when it fails.
    bool checked();

    enum class Check : uint8_t { kNotRun, kPassed, kFailed };
    Check m_check = Check::kNotRun;
};

// Unpacked whole into memory by open and served from there until close.
class CompressedPackageFile : public PackageFile {
public:
    using PackageFile::PackageFile;
    ~CompressedPackageFile() override;

    // False while closed and for more bytes than remain.
    bool read(void* buffer, uint32_t count) override;
    // Unpacks the entry; packed bytes that do not unpack to its size are
    // reported as damage.
    bool open() override;
    bool close() override;
    bool isOpen() override;
    bool verify() override;

protected:
    // Unpacks packed (packedSize bytes) into m_buffer (size bytes).
    virtual bool unpack(const uint8_t* packed) = 0;

    // Unpacks the entry into m_buffer; when that fails, damaged tells
    // whether the entry's bytes or sizes are at fault rather than memory
    // or the package file's reading.
    bool unpackWhole(bool& damaged);

    uint8_t* m_buffer = nullptr;
};

class LzoPackageFile : public CompressedPackageFile {
public:
    using CompressedPackageFile::CompressedPackageFile;

protected:
    bool unpack(const uint8_t* packed) override;
};

class ZLibPackageFile : public CompressedPackageFile {
public:
    using CompressedPackageFile::CompressedPackageFile;

protected:
    bool unpack(const uint8_t* packed) override;
};

} // namespace velmara::filesystem
