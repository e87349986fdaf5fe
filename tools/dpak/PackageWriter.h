// Writes package files ("dpak"): stored, LZO1X-packed and zlib-packed entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dpak {

using Bytes = std::vector<uint8_t>;

enum EntryType : uint8_t {
    kStored = 0,
    kLzo = 1,
    kZlib = 2,
};

// How the packer chooses the type of each entry.
enum class Choice {
    kSmallest,  // whichever of the three is smallest
    kStored,
    kLzo,
    kZlib,
};

bool packLzo(const Bytes& data, Bytes& out);
bool packZlib(const Bytes& data, Bytes& out);

// A package built in memory, entries in the order they are added.
class PackageWriter {
public:
    static constexpr unsigned kHeaderSize = 21;

    // Adds data packed as type; false when packing fails.
    bool add(const std::string& name, const Bytes& data, EntryType type);
    // Adds data packed with the type that gives the fewest bytes (stored
    // when neither codec saves anything); returns the type chosen.
    EntryType addSmallest(const std::string& name, const Bytes& data);
    bool add(const std::string& name, const Bytes& data, Choice choice);

    // Adds an entry exactly as given: any type byte, any sizes, the bytes
    // that follow the name. For packages that must look a certain way.
    void addRaw(uint8_t type, uint32_t unpackedSize, uint32_t packedSize, const std::string& name,
                const Bytes& packed);

    // The entry count written into the package; by default the number added.
    void setDeclaredCount(uint64_t count);

    size_t entryCount() const { return m_entries.size(); }
    Bytes bytes() const;
    bool write(const std::string& path) const;

private:
    struct Entry {
        uint8_t type;
        uint32_t unpackedSize;
        uint32_t packedSize;
        std::string name;
        Bytes packed;
    };
    std::vector<Entry> m_entries;
    bool m_countSet = false;
    uint64_t m_declaredCount = 0;
};

// Packs every file below folder, by its path relative to folder with "/"
// separators, in sorted order. Hidden files and folders (names starting
// with ".") are left out. On failure error tells why.
bool packFolder(const std::string& folder, const std::string& output, Choice choice, std::string* error);

} // namespace dpak
