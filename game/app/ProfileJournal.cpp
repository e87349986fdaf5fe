// The profile list's journal on the disk.
#include "game/app/ProfileJournal.h"

#include "engine/core/Crc.h"
#include "engine/filesystem/ReplacingFile.h"
#include "engine/filesystem/StorageFile.h"
#include "engine/filesystem/SystemFolders.h"
#include "game/app/Profiles.h"

namespace ruvo {

using velmara::String;
using velmara::filesystem::StorageFile;

namespace {

// Stores the value little-endian, lowest byte first: 0x01020304 becomes the bytes 04 03 02 01.
void put32(uint8_t* at, uint32_t value)
{
    for (unsigned i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

// Reads back what put32 wrote, so the bytes 04 03 02 01 give 0x01020304 again.
uint32_t get32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

} // namespace

String ProfileJournal::fileName()
{
    String name(g_usersFolder);
    name.append("/profiles.journal");
    return name;
}

std::vector<uint8_t> ProfileJournal::encode(const std::vector<const Profile*>& profiles)
{
    const size_t count = profiles.size();
    // The header, one record per profile and the trailing CRC word: two profiles give 8 + 2 ×
    // kRecordSize + 4 bytes.
    std::vector<uint8_t> bytes(kHeaderSize + count * Profile::kRecordSize + 4);
    put32(bytes.data(), kMagic);
    put32(bytes.data() + 4, uint32_t(count));
    for (size_t i = 0; i < count; ++i)
        profiles[i]->writeRecord(bytes.data() + kHeaderSize + i * Profile::kRecordSize);
    // The CRC covers the header too, so a changed count or magic fails the check as well.
    const size_t checked = bytes.size() - 4;
    put32(bytes.data() + checked, velmara::crc32(checked, bytes.data()));
    return bytes;
}

bool ProfileJournal::decode(const uint8_t* bytes, size_t size, std::vector<Profile>& out)
{
    if (size < kHeaderSize + 4 || get32(bytes) != kMagic)
        return false;
    const uint32_t count = get32(bytes + 4);
    // Count is capped before the size test, so the product stays small, and any extra or missing
    // byte is refused.
    if (count > kMaxProfiles || size != kHeaderSize + count * Profile::kRecordSize + 4)
        return false;
    if (velmara::crc32(size - 4, bytes) != get32(bytes + size - 4))
        return false;
    // Records go into a local list first, so a bad record leaves out as it was.
    std::vector<Profile> profiles(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = bytes + kHeaderSize + i * Profile::kRecordSize;
        if (!Profile::recordIsSound(record))
            return false;
        profiles[i].readRecord(record);
    }
    out = std::move(profiles);
    return true;
}

bool ProfileJournal::write(const std::vector<const Profile*>& profiles)
{
    const std::vector<uint8_t> bytes = encode(profiles);
    velmara::filesystem::ReplacingFile file(fileName());
    if (!file.open())
        return false;
    // A short write leaves the position behind the size, and then the file is not committed.
    const bool written = file.file().write(bytes.data(), uint32_t(bytes.size()))
                         && file.file().position() == bytes.size();
    return written && file.commit();
}

ProfileJournal::Found ProfileJournal::read(std::vector<Profile>& out)
{
    StorageFile file(fileName(), nullptr);
    if (!file.openWithMode(StorageFile::kModeRead))
        return velmara::filesystem::pathExists(fileName()) ? Found::Unreadable : Found::None;
    uint8_t bytes[kMaxSize];
    const uint32_t size = file.size();
    // An oversized file would not fit the buffer, so it is refused before any read.
    const bool read = size <= kMaxSize && file.read(bytes, size) && file.position() == size;
    file.close();
    // A file that opened but was too long, short to read or failed decoding is Damaged.
    return read && decode(bytes, size, out) ? Found::Sound : Found::Damaged;
}

bool ProfileJournal::remove()
{
    // Flushed too: a journal that came back after a power loss would take
    // the list back to what it holds, over every save made since.
    return velmara::filesystem::deleteFileThrough(fileName());
}

} // namespace ruvo
