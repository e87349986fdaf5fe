// Feeds arbitrary bytes to the profile reader as a save file, twice: as
// given, and, for a record of the right size, with its CRC-32 made right so
// that the fields behind the check are reached too. Each is read from
// memory the way the start-up reads a save (the check, then the read) and
// from a users folder by the start-up's own loader, which moves a file that
// fails the check aside. What the game then does with a profile is done
// with each one read; its record written back and read again must give the
// same record.
#include "engine/core/Crc.h"
#include "engine/core/Text.h"
#include "game/app/Achievements.h"
#include "game/app/Profile.h"
#include "game/app/Profiles.h"
#include "game/ui/CeremonialAreaScreen.h"
#include "tests/support/MemoryFile.h"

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

constexpr unsigned kCrcAt = Profile::kCheckedSize;

void useProfile(const Profile& profile)
{
    char utf8[64];
    velmara::wideToUtf8(utf8, sizeof(utf8), profile.name);
    (void)ruvo::profileNameKey(profile);
    (void)profile.settings();
    (void)profile.sumGradesOverTwo();
    (void)profile.highestEarnedOfFirstNine();
    uint32_t counters[Profile::kCounterCount];
    profile.copyCounters(counters);

    uint8_t once[Profile::kRecordSize];
    profile.writeRecord(once);
    Profile again{};
    again.readRecord(once);
    uint8_t twice[Profile::kRecordSize];
    again.writeRecord(twice);
    if (std::memcmp(once, twice, sizeof(once)) != 0)
        std::abort();

    ruvo::g_profiles.assign(1, profile);
    ruvo::g_currentProfileIndex = 0;
    (void)ruvo::statuesCompleted();
    for (unsigned id = 0; id <= Profile::kAchievementCount + 1; ++id)
        (void)ruvo::isAchievementEarned(id);
    ruvo::startCurrentProfileLevel();
    ruvo::g_profiles.clear();
}

void readFromMemory(const std::vector<uint8_t>& bytes)
{
    velmara::test::MemoryFile file("profile_1.sav", bytes);
    if (!file.open())
        return;
    if (!Profile::checkRecord(file))
        return;
    Profile profile{};
    profile.reset();
    if (profile.load(file))
        useProfile(profile);
}

// A folder of the process's own, removed with what the loader left in it
// (the damaged copies) when the run ends. The name is kept in a plain
// array, which outlives every exit handler.
char g_root[] = "/tmp/fuzz_profile_XXXXXX";

const std::string& usersFolder()
{
    static const std::string s_folder = [] {
        if (mkdtemp(g_root) != nullptr) {
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(g_root, ignored);
            });
        }
        return std::string(g_root) + "/users";
    }();
    return s_folder;
}

void readFromFolder(const std::vector<uint8_t>& bytes)
{
    ruvo::g_usersFolder = usersFolder().c_str();
    std::filesystem::create_directories(usersFolder());
    const std::string path = std::string(ruvo::profileFileName(1).c_str());
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    ruvo::loadProfiles();
    const std::vector<Profile> loaded = ruvo::g_profiles;
    ruvo::g_profiles.clear();
    for (const Profile& profile : loaded)
        useProfile(profile);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    readFromMemory(bytes);
    readFromFolder(bytes);
    if (size == Profile::kRecordSize) {
        const uint32_t crc = velmara::crc32(Profile::kCheckedSize, bytes.data());
        for (unsigned i = 0; i < 4; ++i)
            bytes[kCrcAt + i] = uint8_t(crc >> (8 * i));
        readFromMemory(bytes);
        readFromFolder(bytes);
    }
    return 0;
}
