// Player profiles: the save record byte for byte, the save files on disk,
// and the list operations.
#include "game/app/Profiles.h"

#include "game/app/FileList.h"
#include "game/app/ScreenState.h"

#include "engine/app/IniFile.h"
#include "engine/core/Crc.h"
#include "engine/filesystem/StorageFile.h"
#include "tests/support/FileSteps.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace inifile = velmara::app::inifile;
using ruvo::g_profiles;
using ruvo::Profile;
using testsupport::readAll;

class ProfileFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.makeFolder("users");
        ruvo::g_usersFolder = (folder.path() + "/users/").c_str();
        g_profiles.clear();
        g_profiles.reserve(ruvo::kProfileCapacity);
        ruvo::g_currentProfileIndex = 0;
        inifile::clear();
    }
    void TearDown() override
    {
        g_profiles.clear();
        inifile::clear();
    }

    std::string fileOf(unsigned number) const { return ruvo::profileFileName(number).c_str(); }
    bool exists(unsigned number) const
    {
        struct stat info;
        return ::stat(fileOf(number).c_str(), &info) == 0;
    }
    void writeFile(unsigned number, const std::string& bytes) const { folder.write("users//profile_" + std::to_string(number) + ".sav", bytes); }

    Profile& add(const char* name)
    {
        EXPECT_TRUE(ruvo::addProfile());
        g_profiles.back().setName(name);
        return g_profiles.back();
    }

    // A valid record of a profile with only a name.
    static std::string recordOf(const char* name)
    {
        Profile profile;
        profile.reset();
        profile.setName(name);
        uint8_t bytes[Profile::kRecordSize];
        profile.writeRecord(bytes);
        return std::string(reinterpret_cast<char*>(bytes), sizeof(bytes));
    }

    static std::string nameOf(const Profile& profile)
    {
        std::string text;
        for (char16_t unit : profile.name) {
            if (!unit)
                break;
            text += char(unit);
        }
        return text;
    }
    static std::vector<std::string> names()
    {
        std::vector<std::string> list;
        for (const Profile& profile : g_profiles)
            list.push_back(nameOf(profile));
        return list;
    }
    std::string journalName() const { return ruvo::g_usersFolder.c_str() + std::string("/profiles.journal"); }
    // A users folder of only these profiles' save files, read by a start.
    void startWith(const std::vector<std::string>& list)
    {
        std::filesystem::remove_all(folder.file("users"));
        for (unsigned i = 0; i < list.size(); ++i)
            writeFile(i + 1, recordOf(list[i].c_str()));
        g_profiles.clear();
        ruvo::loadProfiles();
    }

    testsupport::TempFolder folder;
};

TEST_F(ProfileFiles, RecordIsPinnedByteForByteAndReadsBack)
{
    Profile& profile = add("Ann");
    profile.levelResults[0] = 5;
    profile.levelResults[1] = 300;
    profile.achievements[0] = profile.achievements[9] = profile.achievements[51] = true;
    profile.counters[0] = 0x11223344u;
    profile.counters[19] = 0xA1B2C3D4u;
    profile.lastLevel = -1;
    const uint8_t stages[4] = {1, 2, 3, 16};
    profile.setStatueStages(stages);
    profile.setSettings({1.0f, 0.5f, false, true});
    ruvo::saveProfileFiles(false);
    EXPECT_FALSE(profile.changed);

    std::vector<uint8_t> expected(190, 0);
    expected[0] = 'A';
    expected[2] = 'n';
    expected[4] = 'n';
    expected[24] = 5;
    expected[25] = 44;  // only the low byte of 300
    expected[88] = 0x01;
    expected[89] = 0x02;
    expected[94] = 0x08;
    const uint8_t c0[] = {0x44, 0x33, 0x22, 0x11};
    const uint8_t c19[] = {0xD4, 0xC3, 0xB2, 0xA1};
    std::memcpy(&expected[95], c0, 4);
    std::memcpy(&expected[95 + 76], c19, 4);
    expected[175] = 255;
    expected[176] = 1;
    expected[177] = 2;
    expected[178] = 3;
    expected[179] = 16;
    expected[180] = 1;
    expected[181] = 0xFF;  // 1.0 x 65535
    expected[182] = 0xFF;
    expected[183] = 0xFF;  // 0.5 x 65535 = 32767.5, truncated
    expected[184] = 0x7F;
    expected[185] = 0x02;
    const uint32_t crc = velmara::crc32(186, expected.data());
    for (unsigned i = 0; i < 4; ++i)
        expected[186 + i] = uint8_t(crc >> (8 * i));

    const std::string written = readAll(fileOf(1));
    ASSERT_EQ(written.size(), 190u);
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected);
    EXPECT_FALSE(exists(2));

    g_profiles.clear();
    ruvo::loadProfiles();
    ASSERT_EQ(g_profiles.size(), 1u);
    const Profile& back = g_profiles[0];
    EXPECT_EQ(nameOf(back), "Ann");
    EXPECT_EQ(back.levelResults[0], 5);
    EXPECT_EQ(back.levelResults[1], 44);
    EXPECT_TRUE(back.achievements[9]);
    EXPECT_FALSE(back.achievements[8]);
    EXPECT_TRUE(back.achievements[51]);
    EXPECT_EQ(back.counters[19], 0xA1B2C3D4u);
    EXPECT_EQ(back.lastLevel, -1);
    EXPECT_EQ(back.statueStages[3], 16);
    EXPECT_TRUE(back.ceremonialIntroPending);
    EXPECT_EQ(back.musicVolume, 1.0f);
    EXPECT_EQ(back.soundVolume, 0.5f);  // the volume that wrote the word
    EXPECT_FALSE(back.windowed);
    EXPECT_TRUE(back.gameCursor);
    EXPECT_FALSE(back.changed);
}

TEST_F(ProfileFiles, VolumesOutsideTheRangeAreHeldToIt)
{
    Profile& profile = add("Vol");
    profile.setSettings({1.5f, -0.25f, true, false});
    ruvo::saveProfileFiles(true);
    const std::string bytes = readAll(fileOf(1));
    ASSERT_EQ(bytes.size(), 190u);
    EXPECT_EQ(uint8_t(bytes[181]), 0xFF);
    EXPECT_EQ(uint8_t(bytes[182]), 0xFF);
    EXPECT_EQ(uint8_t(bytes[183]), 0x00);
    EXPECT_EQ(uint8_t(bytes[184]), 0x00);
    EXPECT_EQ(uint8_t(bytes[185]), 0x01);
}

// Each start takes the volumes from the profile into the ini, as text, and
// back into the profile: they must come back to the same stored words, and
// the profile must not count as changed.
TEST_F(ProfileFiles, VolumesComeBackThroughTheFileAndTheIniUnchanged)
{
    for (float volume : {0.75f, 0.45f, 0.3f, 0.999f, 1.0f / 65535.0f}) {
        SCOPED_TRACE(volume);
        g_profiles.clear();
        std::filesystem::remove(fileOf(1));
        add("Vol").setSettings({volume, 1.0f - volume, true, false});
        ruvo::saveProfileFiles(true);
        const std::string first = readAll(fileOf(1));
        for (int start = 0; start < 5; ++start) {
            g_profiles.clear();
            ruvo::loadProfiles();
            ASSERT_EQ(g_profiles.size(), 1u);
            Profile& profile = g_profiles[0];
            inifile::setFloat("mus_volume", profile.musicVolume);
            inifile::setFloat("snd_volume", profile.soundVolume);
            profile.setSettings({inifile::getFloat("mus_volume"), inifile::getFloat("snd_volume"), true, false});
            EXPECT_FALSE(profile.changed);
            ruvo::saveProfileFiles(true);
            EXPECT_TRUE(readAll(fileOf(1)) == first) << "the stored volumes moved at start " << start;
        }
    }
}

TEST_F(ProfileFiles, DamagedFilesAreMovedAsideAndTheNumbersCloseUp)
{
    writeFile(1, recordOf("One"));
    std::string badCrc = recordOf("Two");
    badCrc[100] ^= 1;
    writeFile(2, badCrc);
    writeFile(3, recordOf("Three"));
    writeFile(4, recordOf("Four") + "x");          // 191 bytes
    writeFile(5, recordOf("").substr(0, 190));     // no name, CRC right
    ruvo::loadProfiles();
    ASSERT_EQ(g_profiles.size(), 2u);
    EXPECT_EQ(nameOf(g_profiles[0]), "One");
    EXPECT_EQ(nameOf(g_profiles[1]), "Three");
    EXPECT_EQ(readAll(fileOf(2)), recordOf("Three"));
    EXPECT_FALSE(exists(3));
    EXPECT_FALSE(exists(4));
    EXPECT_FALSE(exists(5));
    // The bad files keep their bytes beside the numbers.
    EXPECT_EQ(readAll(fileOf(2) + ".damaged"), badCrc);
    EXPECT_EQ(readAll(fileOf(4) + ".damaged"), recordOf("Four") + "x");
    EXPECT_EQ(readAll(fileOf(5) + ".damaged"), recordOf(""));
}

TEST_F(ProfileFiles, TheLastThreeDamagedCopiesAreKeptAndNeverLoaded)
{
    std::vector<std::string> damaged;
    for (int start = 0; start < 5; ++start) {
        std::string bytes = recordOf("Bad");
        bytes[40] = char(start + 1);  // the CRC no longer matches
        damaged.push_back(bytes);
        writeFile(1, bytes);
        g_profiles.clear();
        ruvo::loadProfiles();
        EXPECT_TRUE(ruvo::noProfiles());
        EXPECT_FALSE(exists(1));
    }
    EXPECT_EQ(readAll(fileOf(1) + ".damaged"), damaged[4]);
    EXPECT_EQ(readAll(fileOf(1) + ".damaged.1"), damaged[3]);
    EXPECT_EQ(readAll(fileOf(1) + ".damaged.2"), damaged[2]);
    struct stat info;
    EXPECT_NE(::stat((fileOf(1) + ".damaged.3").c_str(), &info), 0);

    // A good file next to the copies is the only one read.
    writeFile(1, recordOf("Good"));
    g_profiles.clear();
    ruvo::loadProfiles();
    ASSERT_EQ(g_profiles.size(), 1u);
    EXPECT_EQ(nameOf(g_profiles[0]), "Good");
    EXPECT_EQ(readAll(fileOf(1) + ".damaged"), damaged[4]);
}

TEST_F(ProfileFiles, AFailedSaveKeepsTheOldFileAndWaitsForTheNextChange)
{
    add("Keep");
    ruvo::saveProfileFiles(true);
    const std::string good = readAll(fileOf(1));
    ASSERT_EQ(good.size(), 190u);

    g_profiles[0].setName("Lost");
    testsupport::FailingFileStep full(platform::FileStep::Write, 0);
    testing::internal::CaptureStderr();
    ruvo::saveProfileFiles(false);
    EXPECT_EQ(full.refused(), 1);
    for (int frame = 0; frame < 10; ++frame)
        ruvo::saveProfileFiles(false);
    EXPECT_EQ(full.refused(), 1);  // not tried again every frame
    g_profiles[0].setName("Again");
    ruvo::saveProfileFiles(false);
    EXPECT_EQ(full.refused(), 2);
    const std::string told = testing::internal::GetCapturedStderr();
    // One line, naming the file.
    EXPECT_NE(told.find(fileOf(1)), std::string::npos) << told;
    EXPECT_EQ(told.find('\n'), told.size() - 1) << told;
    EXPECT_EQ(readAll(fileOf(1)), good);
    struct stat info;
    EXPECT_NE(::stat((fileOf(1) + ".tmp").c_str(), &info), 0);
}

TEST_F(ProfileFiles, AProcessKilledBeforeTheRenameLeavesTheOldProfile)
{
    add("Old");
    ruvo::saveProfileFiles(true);
    const std::string good = readAll(fileOf(1));
    g_profiles[0].setName("New");
    ASSERT_TRUE(testsupport::killedAtFileStep(platform::FileStep::Move, [] { ruvo::saveProfileFiles(false); }));
    EXPECT_EQ(readAll(fileOf(1)), good);
    // The whole new record sits under the temporary name only.
    const std::string written = readAll(fileOf(1) + ".tmp");
    ASSERT_EQ(written.size(), 190u);
    EXPECT_EQ(written.substr(0, 8), std::string("N\0e\0w\0\0\0", 8));

    g_profiles.clear();
    ruvo::loadProfiles();
    ASSERT_EQ(g_profiles.size(), 1u);
    EXPECT_EQ(nameOf(g_profiles[0]), "Old");
    EXPECT_FALSE(exists(2));
}

TEST_F(ProfileFiles, AnUnwritableUsersFolderIsNamedOnce)
{
    folder.write("blocked", "a file where a folder should be");
    ruvo::g_usersFolder = (folder.path() + "/blocked/users/").c_str();
    testing::internal::CaptureStderr();
    ruvo::loadProfiles();
    add("Nowhere");
    ruvo::saveProfileFiles(false);
    ruvo::saveProfileFiles(false);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(folder.path() + "/blocked/users/\""), std::string::npos) << told;
    EXPECT_NE(told.find(fileOf(1)), std::string::npos) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 2) << told;
    EXPECT_FALSE(g_profiles[0].changed);
}

TEST_F(ProfileFiles, TruncatedFileIsRefusedAndNeverReachesAProfile)
{
    writeFile(1, recordOf("Short").substr(0, 189));
    ruvo::loadProfiles();
    EXPECT_TRUE(ruvo::noProfiles());
    EXPECT_EQ(ruvo::currentProfile(), nullptr);
    EXPECT_FALSE(exists(1));
}

TEST_F(ProfileFiles, AnInterruptedSaveKeepsTheLastGoodFile)
{
    add("Keep");
    ruvo::saveProfileFiles(true);
    const std::string good = readAll(fileOf(1));
    ASSERT_EQ(good.size(), 190u);

    // A write that died before the rename leaves only a partial temporary file.
    folder.write("users//profile_1.sav.tmp", good.substr(0, 77));
    g_profiles.clear();
    ruvo::loadProfiles();
    ASSERT_EQ(g_profiles.size(), 1u);
    EXPECT_EQ(nameOf(g_profiles[0]), "Keep");

    // A save that cannot be written at all leaves the old file as it was.
    std::remove((fileOf(1) + ".tmp").c_str());
    ASSERT_EQ(::mkdir((fileOf(1) + ".tmp").c_str(), 0755), 0);
    g_profiles[0].setName("Changed");
    ruvo::saveProfileFiles(false);
    EXPECT_EQ(readAll(fileOf(1)), good);
    EXPECT_FALSE(g_profiles[0].changed);
}

TEST_F(ProfileFiles, IniProfileKeyChoosesTheCurrentProfile)
{
    writeFile(1, recordOf("One"));
    writeFile(2, recordOf("Two"));
    Profile two;
    two.reset();
    two.setName("Two");
    inifile::setInt("user_profile", ruvo::profileNameKey(two));
    inifile::setValue("mus_volume", "0.450000");
    ruvo::loadProfiles();
    ASSERT_EQ(g_profiles.size(), 2u);
    EXPECT_EQ(ruvo::g_currentProfileIndex, 1u);
    // The profile's own settings went into the ini.
    const inifile::Node* music = inifile::findValue("mus_volume");
    ASSERT_NE(music, nullptr);
    EXPECT_STREQ(static_cast<const inifile::Entry*>(music->value)->value.c_str(), "0.000000");
    EXPECT_EQ(inifile::getBool("game_cursor"), true);

    g_profiles.clear();
    ruvo::g_currentProfileIndex = 0;
    inifile::clear();
    inifile::setInt("user_profile", 12345);
    inifile::setValue("mus_volume", "0.450000");
    ruvo::loadProfiles();
    EXPECT_EQ(ruvo::g_currentProfileIndex, 0u);
    EXPECT_FLOAT_EQ(inifile::getFloat("mus_volume"), 0.45f);
}

TEST_F(ProfileFiles, DeletingTheFirstOfThreeRewritesTheFiles)
{
    inifile::setValue("game_cursor", "true");
    add("A");
    add("B");
    add("C");
    ruvo::saveProfileFiles(true);
    ASSERT_TRUE(exists(3));
    EXPECT_FALSE(ruvo::deleteProfile(3));
    ASSERT_TRUE(ruvo::deleteProfile(0));
    ASSERT_EQ(g_profiles.size(), 2u);
    EXPECT_EQ(readAll(fileOf(1)), recordOf("B"));
    EXPECT_EQ(readAll(fileOf(2)), recordOf("C"));
    EXPECT_FALSE(exists(3));
    EXPECT_EQ(ruvo::g_currentProfileIndex, 0u);

    ruvo::storeSettings(1);
    ASSERT_TRUE(ruvo::deleteProfile(1));
    EXPECT_EQ(ruvo::g_currentProfileIndex, 0u);
    EXPECT_FALSE(ruvo::deleteProfile(0));
    EXPECT_EQ(g_profiles.size(), 1u);
}

// Each change of the list, cut off after every single file step in turn as
// a crash would cut it: the next start finds either the list before or the
// list after, each profile once, and a start after that finds it again.
TEST_F(ProfileFiles, AChangeOfTheListCutOffAtAnyStepLeavesTheOldListOrTheNew)
{
    const std::vector<std::string> before = {"A", "B", "C"};
    struct Change {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> after;
    };
    const Change changes[] = {
        {"delete the first", [] { ruvo::deleteProfile(0); }, {"B", "C"}},
        {"delete the middle", [] { ruvo::deleteProfile(1); }, {"A", "C"}},
        {"delete the last", [] { ruvo::deleteProfile(2); }, {"A", "B"}},
        {"create one", [this] { add("D"); ruvo::saveProfileFiles(false); }, {"A", "B", "C", "D"}},
    };
    testing::internal::CaptureStderr();
    for (const Change& change : changes) {
        for (int passing = 0;; ++passing) {
            SCOPED_TRACE(std::string(change.what) + ", cut after " + std::to_string(passing) + " steps");
            startWith(before);
            ASSERT_EQ(names(), before);
            bool cut = false;
            {
                testsupport::StoppedDisk disk(passing);
                change.run();
                cut = disk.stopped();
            }
            g_profiles.clear();
            ruvo::loadProfiles();
            const std::vector<std::string> found = names();
            EXPECT_TRUE(found == before || found == change.after) << testing::PrintToString(found);
            for (const auto& entry : std::filesystem::directory_iterator(folder.file("users")))
                EXPECT_NE(entry.path().extension(), ".tmp") << "left over: " << entry.path();
            g_profiles.clear();
            ruvo::loadProfiles();
            EXPECT_EQ(names(), found) << "the next start again";
            if (!cut) {
                EXPECT_EQ(found, change.after);
                break;
            }
            ASSERT_LT(passing, 100);
        }
    }
    testing::internal::GetCapturedStderr();
}

// A deletion cut off at each step in turn, its journal then damaged where
// it stands (a bad disk): the start loads each profile once, though the
// files may stand half moved.
TEST_F(ProfileFiles, AHalfMovedSetUnderADamagedJournalLoadsEachProfileOnce)
{
    const std::vector<std::string> before = {"Root", "Ann", "Bert", "Cleo"}, after = {"Root", "Bert", "Cleo"};
    testing::internal::CaptureStderr();
    int passing = 0;
    for (bool cut = true; cut;) {
        startWith(before);
        {
            testsupport::StoppedDisk disk(passing++);
            ruvo::deleteProfile(1);
            cut = disk.stopped();
        }
        std::string journal = readAll(journalName());
        if (!journal.empty()) {
            journal[20] ^= 1;
            folder.write("users//profiles.journal", journal);
        }
        g_profiles.clear();
        ruvo::loadProfiles();
        EXPECT_TRUE(names() == before || names() == after) << passing << " steps: " << testing::PrintToString(names());
    }
    testing::internal::GetCapturedStderr();
}

// A journal that is there but cannot be opened at the start: the player is
// told, the save files are read, and the journal, kept aside, never takes
// the list back over a save made after.
TEST_F(ProfileFiles, AJournalThatCannotBeOpenedIsKeptAsideAndNeverReplayedOverLaterSaves)
{
    startWith({"A", "B", "C"});
    testing::internal::CaptureStderr();
    {
        testsupport::StoppedDisk disk(3);  // the journal of A, C in place, no file changed
        ruvo::deleteProfile(1);
    }
    const std::string journal = readAll(journalName());
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    {
        // The journal's two opens: for its size, then to read it.
        testsupport::FailingFileStep held(platform::FileStep::Open, 0, 2);
        g_profiles.clear();
        ruvo::loadProfiles();
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(journalName()), std::string::npos) << told;
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(readAll(journalName() + ".unreadable"), journal);
    g_profiles[1].setName("Bea");
    ruvo::saveProfileFiles(false);
    g_profiles.clear();
    ruvo::loadProfiles();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "Bea", "C"}));
}

// The journal a deletion leaves when it is cut off just after putting it
// in place, byte for byte; the next start takes the list from it, finishes
// the files and removes it. A journal that fails its check is kept aside
// and the files stand as they are.
TEST_F(ProfileFiles, TheJournalOfACutOffDeletionIsPinnedAndFinishedByTheNextStart)
{
    for (const char* name : {"A", "B", "C"})
        writeFile(unsigned(name[0] - 'A' + 1), recordOf(name));
    ruvo::loadProfiles();
    testing::internal::CaptureStderr();
    {
        testsupport::StoppedDisk disk(3);  // the journal's write, flush and rename
        ASSERT_TRUE(ruvo::deleteProfile(1));
        ASSERT_TRUE(disk.stopped());
    }
    testing::internal::GetCapturedStderr();
    const std::string journalName = ruvo::g_usersFolder.c_str() + std::string("/profiles.journal");
    std::string expected = std::string("rvpl\x02\0\0\0", 8) + recordOf("A") + recordOf("C");
    const uint32_t crc = velmara::crc32(expected.size(), expected.data());
    for (unsigned i = 0; i < 4; ++i)
        expected += char(crc >> (8 * i));
    EXPECT_EQ(readAll(journalName), expected);
    EXPECT_EQ(readAll(fileOf(2)), recordOf("B")) << "no save file changed before the journal";

    g_profiles.clear();
    ruvo::loadProfiles();
    ASSERT_EQ(g_profiles.size(), 2u);
    EXPECT_EQ(nameOf(g_profiles[1]), "C");
    EXPECT_EQ(readAll(fileOf(2)), recordOf("C"));
    EXPECT_FALSE(exists(3));
    struct stat info;
    EXPECT_NE(::stat(journalName.c_str(), &info), 0);

    std::string damaged = expected;
    damaged[20] ^= 1;
    folder.write("users//profiles.journal", damaged);
    g_profiles.clear();
    ruvo::loadProfiles();
    ASSERT_EQ(g_profiles.size(), 2u);
    EXPECT_EQ(nameOf(g_profiles[1]), "C");
    EXPECT_EQ(readAll(journalName + ".damaged"), damaged);
    EXPECT_NE(::stat(journalName.c_str(), &info), 0);
}

// A save file that is there but cannot be read (another program holds it
// while the game starts) may hold a profile: the closing up of the numbers
// behind it, and every later save, leave its bytes alone.
TEST_F(ProfileFiles, AFileThatCannotBeReadIsKeptAsideAndNeverWrittenOver)
{
    writeFile(1, recordOf("U"));
    writeFile(2, recordOf("G"));
    writeFile(3, recordOf("H"));
    {
        // The first file's two opens: for its size, then to read it.
        testsupport::FailingFileStep held(platform::FileStep::Open, 0, 2);
        ruvo::loadProfiles();
        EXPECT_EQ(held.refused(), 2);
    }
    ASSERT_EQ(g_profiles.size(), 2u);
    EXPECT_EQ(nameOf(g_profiles[0]), "G");
    EXPECT_EQ(readAll(fileOf(1)), recordOf("G"));
    EXPECT_EQ(readAll(fileOf(2)), recordOf("H"));
    EXPECT_EQ(readAll(fileOf(1) + ".unreadable"), recordOf("U"));

    // One behind the last profile, which the next new profile would take,
    // held at the next start: kept beside the first.
    writeFile(3, recordOf("V"));
    {
        testsupport::FailingFileStep held(platform::FileStep::Open, 4, 2);
        g_profiles.clear();
        ruvo::loadProfiles();
    }
    ASSERT_EQ(g_profiles.size(), 2u);
    EXPECT_EQ(readAll(fileOf(1) + ".unreadable"), recordOf("U"));
    EXPECT_EQ(readAll(fileOf(3) + ".unreadable"), recordOf("V"));
    EXPECT_FALSE(exists(3));
}

std::vector<platform::FileStep> g_steps;

bool recordStep(platform::FileStep step)
{
    g_steps.push_back(step);
    return true;
}

// Every rename and removal in the users folder is on the disk before the
// next step: after a power loss neither the journal, which would take the
// list back over the saves made since, nor a file a change removed comes
// back, and a profile moved to a lower number is not found under both.
TEST_F(ProfileFiles, EveryRenameAndRemovalIsOnTheDiskBeforeTheNextStep)
{
    auto eachFlushed = [](const char* what) {
        unsigned changes = 0;
        for (size_t i = 0; i < g_steps.size(); ++i) {
            if (g_steps[i] != platform::FileStep::Move && g_steps[i] != platform::FileStep::Delete)
                continue;
            ++changes;
            EXPECT_TRUE(i + 1 < g_steps.size() && g_steps[i + 1] == platform::FileStep::FlushFolder)
                << what << ": step " << i;
        }
        EXPECT_GT(changes, 0u) << what;
        g_steps.clear();
    };
    writeFile(1, recordOf("A"));
    writeFile(3, recordOf("C"));
    g_steps.clear();
    platform::setFileStepHook(recordStep);
    ruvo::loadProfiles();
    eachFlushed("closing up the numbers");
    ruvo::deleteProfile(0);
    eachFlushed("deleting a profile");
    platform::setFileStepHook(nullptr);
}

TEST_F(ProfileFiles, NewProfilesTakeTheIniSettingsAndTheListHoldsFive)
{
    inifile::setValue("mus_volume", "0.25");
    inifile::setValue("snd_volume", "0.75");
    inifile::setValue("scr_windowed", "TRUE");
    inifile::setValue("game_cursor", "false");
    for (unsigned i = 0; i < 5; ++i)
        ASSERT_TRUE(ruvo::addProfile());
    EXPECT_FALSE(ruvo::addProfile());
    EXPECT_EQ(g_profiles.size(), 5u);
    const Profile& last = g_profiles.back();
    EXPECT_FLOAT_EQ(last.musicVolume, 0.25f);
    EXPECT_FLOAT_EQ(last.soundVolume, 0.75f);
    EXPECT_TRUE(last.windowed);
    EXPECT_FALSE(last.gameCursor);
    EXPECT_TRUE(last.changed);
    EXPECT_EQ(ruvo::profileAt(5), nullptr);
    EXPECT_FALSE(ruvo::storeSettings(5));
}

TEST(Profile, LongNamesAreCutAtABlank)
{
    Profile profile;
    profile.reset();
    profile.setName("abcd efgh ijklm");
    EXPECT_EQ(std::u16string(profile.name), u"abcd efgh");
    profile.setName("abcdefghijklmno");
    EXPECT_EQ(std::u16string(profile.name), u"abcdefghijk");
    profile.setName("short name");
    EXPECT_EQ(std::u16string(profile.name), u"short name");
    EXPECT_TRUE(profile.changed);
}

TEST(Profile, FinishedLevelsFeedTheCounters)
{
    Profile profile;
    profile.reset();
    ruvo::LevelResult result{};
    result.r[0] = 4;
    for (unsigned i = 1; i <= 9; ++i)
        result.r[i] = i;
    result.r[12] = 12;
    result.r[16] = 16;
    profile.addLevelResult(3, result);
    EXPECT_EQ(profile.counters[0], 1u);
    EXPECT_EQ(profile.counters[8], 9u);
    EXPECT_EQ(profile.counters[11], 12u);
    EXPECT_EQ(profile.counters[19], 16u);
    EXPECT_EQ(profile.counters[15], 1u);  // r10 was 0
    EXPECT_EQ(profile.counters[16], 1u);
    EXPECT_EQ(profile.counters[13], 1u);  // r11 was 0
    EXPECT_EQ(profile.levelResults[3], 4);
    EXPECT_TRUE(profile.changed);

    result.r[0] = 2;
    result.r[10] = 7;
    profile.addLevelResult(3, result);
    EXPECT_EQ(profile.levelResults[3], 4);  // only ever raised
    EXPECT_EQ(profile.counters[9], 7u);
    EXPECT_EQ(profile.counters[15], 1u);
    EXPECT_EQ(profile.counters[16], 0u);
    EXPECT_EQ(profile.counters[14], 2u);

    // Level-list indices beyond the 64 kept results change no result.
    result.r[0] = 5;
    profile.addLevelResult(100, result);
    profile.raiseLevelResult(64, 5);
    EXPECT_EQ(profile.sumGradesOverTwo(), 2);
}

TEST(Profile, SmallQueries)
{
    Profile profile;
    profile.reset();
    EXPECT_EQ(profile.highestEarnedOfFirstNine(), 0);
    profile.setAchievement(2);
    profile.setAchievement(9);  // achievement 10, not one of the first nine
    EXPECT_EQ(profile.highestEarnedOfFirstNine(), 3);
    profile.changed = false;
    profile.setAchievement(2);
    profile.setAchievement(52);
    EXPECT_FALSE(profile.changed);
    profile.setSettings(profile.settings());
    EXPECT_FALSE(profile.changed);
    profile.setLastLevel(-1);
    EXPECT_FALSE(profile.changed);
}

TEST(Profile, RecordCheckReadsAnyFile)
{
    // A record whose name fills all twelve units still reads as a terminated name.
    Profile profile;
    profile.reset();
    for (char16_t& unit : profile.name)
        unit = u'x';
    uint8_t bytes[Profile::kRecordSize];
    profile.writeRecord(bytes);
    Profile back;
    back.reset();
    back.readRecord(bytes);
    EXPECT_EQ(std::u16string(back.name), u"xxxxxxxxxxx");
}

} // namespace

namespace {

class LevelChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_profiles.clear();
        ruvo::g_currentProfileIndex = 0;
        ASSERT_TRUE(ruvo::addProfile());
        ruvo::g_levelList = ruvo::FileList{};
        ruvo::g_comicsList = ruvo::FileList{};
        ruvo::g_nextGameState = 2;
        ruvo::g_selectedLevel = nullptr;
        ruvo::g_selectedComics = nullptr;
    }
    void TearDown() override
    {
        g_profiles.clear();
        inifile::clear();
    }
};

TEST_F(LevelChoice, SelectingALevelRemembersItInTheProfile)
{
    ruvo::g_levelList.entries[0] = "levels/lvl01.xml";
    ruvo::g_levelList.entries[1] = "levels/lvl02.xml";
    ruvo::g_levelList.count = 2;
    g_profiles[0].changed = false;
    ruvo::selectLevel(1);
    EXPECT_EQ(ruvo::g_selectedLevel, &ruvo::g_levelList.entries[1]);
    EXPECT_EQ(ruvo::g_nextGameState, 8);
    EXPECT_EQ(g_profiles[0].lastLevel, 1);
    EXPECT_TRUE(g_profiles[0].changed);

    // A last level that is not in the list (a save file may say so) is no choice.
    ruvo::g_nextGameState = 3;
    ruvo::g_selectedLevel = nullptr;
    g_profiles[0].lastLevel = 2;
    ruvo::startCurrentProfileLevel();
    ruvo::selectLevel(-1);
    EXPECT_EQ(ruvo::g_selectedLevel, nullptr);
    EXPECT_EQ(ruvo::g_nextGameState, 3);
}

TEST_F(LevelChoice, ComicsAreFoundByTheirWholeFileName)
{
    ruvo::g_comicsList.entries[0] = "comics/lvl00.xml";
    ruvo::g_comicsList.entries[1] = "comics/lvl101.xml";
    ruvo::g_comicsList.entries[2] = "comics/lvl02.xml";
    ruvo::g_comicsList.count = 3;
    ruvo::showComicsForLevel(1);
    EXPECT_EQ(ruvo::g_selectedComics, nullptr);
    EXPECT_EQ(ruvo::g_nextGameState, 2);
    ruvo::showComicsForLevel(2);
    EXPECT_EQ(ruvo::g_selectedComics, &ruvo::g_comicsList.entries[2]);
    EXPECT_EQ(ruvo::g_nextGameState, 7);
    ruvo::showComicsForLevel(101);
    EXPECT_EQ(ruvo::g_selectedComics, &ruvo::g_comicsList.entries[1]);
}

} // namespace
