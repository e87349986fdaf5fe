// Feeds arbitrary bytes to the start-up as the profile list's journal, left
// beside two sound save files: as given, and rebuilt into a journal whose
// records and whole CRC-32 are right, so that the list it holds is reached
// and written out. Whatever the start makes of it, the list holds at most
// five profiles, each with a name and a record that reads back the same,
// no journal is left once the folder took the list, and a second start
// finds the same list.
#include "engine/app/IniFile.h"
#include "engine/core/Crc.h"
#include "game/app/Profile.h"
#include "game/app/ProfileJournal.h"
#include "game/app/Profiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using ruvo::Profile;
using ruvo::ProfileJournal;

// A folder of the process's own, removed when the run ends; its name is
// kept in a plain array, which outlives every exit handler. In memory when
// the system has room there: every save is flushed, and a disk would take
// most of the run's time.
char g_root[64];

const std::string& usersFolder()
{
    static const std::string s_folder = [] {
        std::strcpy(g_root, "/dev/shm/fuzz_profile_journal_XXXXXX");
        if (mkdtemp(g_root) == nullptr) {
            std::strcpy(g_root, "/tmp/fuzz_profile_journal_XXXXXX");
            if (mkdtemp(g_root) == nullptr)
                std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(g_root, ignored);
        });
        return std::string(g_root) + "/users";
    }();
    return s_folder;
}

void put32(uint8_t* at, uint32_t value)
{
    for (unsigned i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

std::vector<uint8_t> recordOf(const char* name)
{
    Profile profile{};
    profile.reset();
    profile.setName(name);
    std::vector<uint8_t> record(Profile::kRecordSize);
    profile.writeRecord(record.data());
    return record;
}

// The input's bytes as up to five records, each with its CRC-32 made
// right, in a journal whose count and CRC-32 are right.
std::vector<uint8_t> soundJournalOf(const std::vector<uint8_t>& bytes)
{
    const size_t count = std::min<size_t>(bytes.size() / Profile::kRecordSize, ProfileJournal::kMaxProfiles);
    std::vector<uint8_t> journal(ProfileJournal::kHeaderSize + count * Profile::kRecordSize + 4);
    put32(journal.data(), ProfileJournal::kMagic);
    put32(journal.data() + 4, uint32_t(count));
    for (size_t i = 0; i < count; ++i) {
        uint8_t* record = journal.data() + ProfileJournal::kHeaderSize + i * Profile::kRecordSize;
        std::memcpy(record, bytes.data() + i * Profile::kRecordSize, Profile::kRecordSize);
        put32(record + Profile::kCheckedSize, velmara::crc32(Profile::kCheckedSize, record));
    }
    const size_t checked = journal.size() - 4;
    put32(journal.data() + checked, velmara::crc32(checked, journal.data()));
    return journal;
}

std::vector<std::vector<uint8_t>> loadedRecords()
{
    std::vector<std::vector<uint8_t>> records;
    for (const Profile& profile : ruvo::g_profiles) {
        std::vector<uint8_t> record(Profile::kRecordSize);
        profile.writeRecord(record.data());
        records.push_back(record);
    }
    return records;
}

void startWith(const std::vector<uint8_t>& journal)
{
    std::error_code ignored;
    std::filesystem::remove_all(usersFolder(), ignored);
    std::filesystem::create_directories(usersFolder());
    ruvo::g_usersFolder = usersFolder().c_str();
    writeFile(std::string(ruvo::profileFileName(1).c_str()), recordOf("One"));
    writeFile(std::string(ruvo::profileFileName(2).c_str()), recordOf("Two"));
    const std::string journalPath(ProfileJournal::fileName().c_str());
    writeFile(journalPath, journal);

    std::vector<Profile> decoded;
    if (ProfileJournal::decode(journal.data(), journal.size(), decoded) && decoded.size() > ProfileJournal::kMaxProfiles)
        std::abort();

    // Each start reads an ini of its own, so that what it makes current
    // and hands the settings of is the same both times.
    velmara::app::inifile::clear();
    ruvo::g_profiles.clear();
    ruvo::loadProfiles();
    if (ruvo::g_profiles.size() > ruvo::kProfileCapacity)
        std::abort();
    const std::vector<std::vector<uint8_t>> first = loadedRecords();
    for (const std::vector<uint8_t>& record : first) {
        if (!Profile::recordIsSound(record.data()))
            std::abort();
    }
    if (std::filesystem::exists(journalPath))
        std::abort();
    velmara::app::inifile::clear();
    ruvo::g_profiles.clear();
    ruvo::loadProfiles();
    if (loadedRecords() != first)
        std::abort();
    ruvo::g_profiles.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    startWith(bytes);
    startWith(soundJournalOf(bytes));
    return 0;
}
