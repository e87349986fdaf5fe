/*
 * Tests the game's settings persistence and use against a temporary user data folder, chosen
 * through XDG_DATA_HOME. The areas covered are the ini defaults and their exact file text, loading
 * a file over the defaults, boolean parsing, failed saves, and the per-frame save. They also cover
 * applying settings to the sound volumes, the window mode and the current profile, and building
 * the level and comics file lists. UserData points the data home at a fresh temporary folder and
 * empties the ini table when each test starts and ends. Apply adds a warning service that records
 * each warning, and empties the profile list.
 */
#include "engine/app/IniFile.h"
#include "engine/filesystem/Providers.h"
#include "engine/filesystem/StorageFile.h"
#include "engine/filesystem/StorageProvider.h"
#include "engine/filesystem/SystemFolders.h"
#include "engine/sound/GroupVolumes.h"
#include "game/app/GameApp.h"
#include "game/app/GameSettings.h"
#include "game/app/Profiles.h"
#include "platform/window/MessageBox.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace ruvo;
namespace ini = velmara::app::inifile;

namespace {

const std::string kDataFolder = "/PemdalEntertainment/BriskoInteractive/ruvo/";

// A user data folder of its own for each test.
class UserData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The known folder path is read again after setenv, so that it follows this test's
        // temporary data home.
        setenv("XDG_DATA_HOME", temp.path().c_str(), 1);
        velmara::filesystem::getKnownFolderPath();
        ini::clear();
    }
    void TearDown() override
    {
        ini::clear();
        unsetenv("XDG_DATA_HOME");
    }
    // Builds the full path of a file in the game's own folder below the temporary data home.
    std::string dataFile(const std::string& name) const { return temp.path() + kDataFolder + name; }

    testsupport::TempFolder temp;
};

std::string iniText(const char* key)
{
    ini::Node* node = ini::findValue(key);
    // Returns the stored text of a key, or the "<missing>" marker, so that an absent key fails a
    // comparison visibly instead of crashing.
    return node ? static_cast<ini::Entry*>(node->value)->value.c_str() : "<missing>";
}

TEST_F(UserData, FolderIsTheDataHomeWithTheGamesComponent)
{
    EXPECT_EQ(std::string(GameApp::getUserDataPath().c_str()), temp.path() + kDataFolder);
}

TEST_F(UserData, DefaultsAreWrittenByteExactInBucketOrder)
{
    setIniDefaults();
    EXPECT_TRUE(ini::g_dirty);
    temp.makeFolder("PemdalEntertainment/BriskoInteractive/ruvo");
    ASSERT_TRUE(GameApp::saveIni());
    // Each line is the key, a tab, "= ", the value and CRLF, and volumes are written with six
    // decimals. The keys come out in the table's bucket order, not the order the defaults were set
    // in.
    EXPECT_EQ(testsupport::readAll(dataFile("ruvogame.ini")),
              "game_cursor\t= true\r\nsnd_volume\t= 0.750000\r\nscr_windowed\t= false\r\n"
              "mus_volume\t= 0.450000\r\nscr_vsync\t= true\r\n");
}

TEST_F(UserData, AFileWithSomeKeysReplacesOnlyThose)
{
    setIniDefaults();
    temp.write("PemdalEntertainment/BriskoInteractive/ruvo/ruvogame.ini",
               "scr_windowed = TRUE\r\nsnd_volume\t= 0.250000\r\nuser_profile = 16311\r\n");
    velmara::filesystem::StorageFile file(velmara::String(dataFile("ruvogame.ini").c_str()), nullptr);
    ASSERT_TRUE(ini::load(&file));
    file.close();
    // Loaded values are kept as written: "TRUE" is not normalised to "true". Keys the file does
    // not name keep their defaults.
    EXPECT_EQ(iniText("scr_windowed"), "TRUE");
    EXPECT_EQ(iniText("snd_volume"), "0.250000");
    EXPECT_EQ(iniText("user_profile"), "16311");
    EXPECT_EQ(iniText("game_cursor"), "true");
    EXPECT_EQ(iniText("mus_volume"), "0.450000");
    EXPECT_EQ(iniText("scr_vsync"), "true");
}

TEST_F(UserData, BooleansIgnoreCaseAndMissingIsFalse)
{
    // Only the word "true", in any letter case, reads as true. A trailing space, another word such
    // as "yes", an empty value and an absent key all read as false.
    ini::setValue("a", "TRUE");
    ini::setValue("b", "tRuE");
    ini::setValue("c", "yes");
    ini::setValue("d", "true ");
    ini::setValue("e", "");
    EXPECT_TRUE(iniBool("a"));
    EXPECT_TRUE(iniBool("b"));
    EXPECT_FALSE(iniBool("c"));
    EXPECT_FALSE(iniBool("d"));
    EXPECT_FALSE(iniBool("e"));
    EXPECT_FALSE(iniBool("missing"));
}

TEST_F(UserData, SaveThatCannotWriteFailsAndKeepsTheDirtyFlag)
{
    // The data home is a plain file, so no folder can be made below it.
    temp.write("home", "file");
    // With the data home pointing at a plain file, saveIni returns false and leaves the dirty flag
    // set.
    setenv("XDG_DATA_HOME", temp.file("home").c_str(), 1);
    setIniDefaults();
    EXPECT_FALSE(GameApp::saveIni());
    EXPECT_TRUE(ini::g_dirty);
}

TEST_F(UserData, AFailedFrameSaveWaitsForTheNextChangeAndIsNamedOnce)
{
    // The data home is a plain file: neither folder nor ini can be made.
    temp.write("home", "file");
    setenv("XDG_DATA_HOME", temp.file("home").c_str(), 1);
    const std::string iniPath = temp.file("home") + kDataFolder + "ruvogame.ini";
    setIniDefaults();
    // Stderr is captured for the whole sequence, so the final check sees every message the failed
    // saves printed.
    testing::internal::CaptureStderr();
    saveChangedIni();
    EXPECT_TRUE(ini::g_dirty);

    // Once the folder could be made, frames alone still do not save.
    std::remove(temp.file("home").c_str());
    for (int frame = 0; frame < 5; ++frame)
        saveChangedIni();
    EXPECT_EQ(testsupport::readAll(iniPath), "");
    // A setting that keeps its value is no change either.
    ini::setBool("game_cursor", true);
    saveChangedIni();
    EXPECT_EQ(testsupport::readAll(iniPath), "");

    // A real change makes the next frame save: the file is written and the dirty flag is cleared.
    ini::setBool("game_cursor", false);
    saveChangedIni();
    EXPECT_FALSE(ini::g_dirty);
    EXPECT_NE(testsupport::readAll(iniPath).find("game_cursor\t= false\r\n"), std::string::npos);

    // Unwritable again: the path was named already, so nothing more is said.
    std::filesystem::remove_all(temp.file("home"));
    // The data home becomes a plain file again, so this save fails too, and the dirty flag stays
    // set.
    temp.write("home", "file");
    ini::setBool("game_cursor", true);
    saveChangedIni();
    EXPECT_TRUE(ini::g_dirty);
    const std::string told = testing::internal::GetCapturedStderr();
    // The output names the ini path in quotes and holds exactly one newline, at its very end. So
    // the second failure printed nothing.
    EXPECT_NE(told.find("\"" + iniPath + "\""), std::string::npos) << told;
    EXPECT_EQ(told.find('\n'), told.size() - 1) << told;
}

// The settings step under the dummy display (1024 x 768, no frame): the
// windowed window would be 1024 x 574, below the 600-pixel limit.
class Apply : public UserData {
protected:
    void SetUp() override
    {
        UserData::SetUp();
        s_warnings.clear();
        g_settingsServices = SettingsServices{};
        // Records each warning as "title|text;", so a test can compare both the content and the
        // number of warnings in one string.
        g_settingsServices.openWarning = [](const char* title, const char* text) {
            s_warnings += std::string(title) + "|" + text + ";";
        };
        // With no profiles and index 0, applySettings has no profile to write to unless a test
        // adds one.
        g_profiles.clear();
        g_currentProfileIndex = 0;
    }
    void TearDown() override
    {
        g_settingsServices = SettingsServices{};
        g_profiles.clear();
        UserData::TearDown();
    }
    static std::string s_warnings;
};
std::string Apply::s_warnings;

TEST_F(Apply, WindowedModeThatDoesNotFitIsRefusedWithTheWarning)
{
    // The defaults give a full-screen value. The ini is then switched to windowed, which the dummy
    // display cannot fit.
    setIniDefaults();
    ini::setValue("scr_windowed", "TRUE");
    applySettings();
    // The refused window mode is written back to the ini as "false", with one warning.
    EXPECT_EQ(iniText("scr_windowed"), "false");
    EXPECT_EQ(s_warnings, "wnd_warning_hndl|wnd_cant_set_window_mode_text;");
    EXPECT_FALSE(isVideoWindowed());
    // Full screen asks for nothing.
    applySettings();
    // A second apply, now in full screen, adds no warning.
    EXPECT_EQ(s_warnings, "wnd_warning_hndl|wnd_cant_set_window_mode_text;");
}

TEST_F(Apply, VolumesAreClampedAndAMissingVolumeIsSilence)
{
    ini::setValue("snd_volume", "1.5");
    ini::setValue("mus_volume", "-0.5");
    applySettings();
    // Group 1 follows snd_volume and group 0 follows mus_volume. 1.5 is clamped to 1 and -0.5 to
    // 0.
    EXPECT_EQ(velmara::sound::g_groupVolumes[1].load(), 1.0f);
    EXPECT_EQ(velmara::sound::g_groupVolumes[0].load(), 0.0f);
    ini::clear();
    ini::setValue("snd_volume", "0.3");
    // After clear, mus_volume is absent, so its group gets 0, silence, instead of keeping its
    // earlier value.
    applySettings();
    EXPECT_EQ(velmara::sound::g_groupVolumes[1].load(), 0.3f);
    EXPECT_EQ(velmara::sound::g_groupVolumes[0].load(), 0.0f);
}

TEST_F(Apply, SettingsGoIntoTheCurrentProfileInRange)
{
    // Two profiles with the second current, marked unchanged, so the test can see whether
    // applySettings marks it.
    g_profiles.resize(2);
    g_currentProfileIndex = 1;
    g_profiles[1].changed = false;
    ini::setValue("snd_volume", "1.5");
    ini::setValue("mus_volume", "0.5");
    ini::setValue("scr_windowed", "true");
    ini::setValue("game_cursor", "False");
    bool systemCursor = false;
    // The lambda captures nothing, so it reaches the local flag through a static pointer.
    static bool* s_systemCursor = &systemCursor;
    g_settingsServices.setSystemCursor = [](bool flag) { *s_systemCursor = flag; };
    applySettings();
    // The game_cursor value "False" is stored as false, and the system cursor service is called
    // with true.
    ProfileSettings stored = g_profiles[1].settings();
    EXPECT_EQ(stored.soundVolume, 1.0f);  // a 16-bit fraction cannot hold 1.5
    EXPECT_EQ(stored.musicVolume, 0.5f);
    EXPECT_FALSE(stored.windowed);        // refused above
    EXPECT_FALSE(stored.gameCursor);
    EXPECT_TRUE(systemCursor);
    EXPECT_TRUE(g_profiles[1].changed);
    g_profiles[1].changed = false;
    // A second apply with the same ini leaves the profile's changed flag false, because no stored
    // value differs.
    applySettings();
    EXPECT_FALSE(g_profiles[1].changed);  // nothing differed
}

TEST_F(UserData, ListsHoldTheExistingFilesInAscendingNumber)
{
    // Only two-digit names from lvl01 up to lvl100 are expected in the list: lvl128 and lvl3 are
    // written but must not appear.
    temp.write("data/levels/lvl05.xml", "x");
    temp.write("data/levels/lvl01.xml", "x");
    temp.write("data/levels/lvl02.xml", "x");
    temp.write("data/levels/lvl100.xml", "x");
    temp.write("data/levels/lvl128.xml", "x");  // beyond the numbers probed
    temp.write("data/levels/lvl3.xml", "x");    // not two digits
    temp.write("data/comics/lvl00.xml", "x");
    velmara::filesystem::StorageProvider provider(velmara::String((temp.path() + "/data/").c_str()));
    // The provider serves the temporary data folder. It is removed after both lists are loaded, so
    // the final load sees no provider.
    velmara::filesystem::addProvider(&provider);
    // A stale entry beyond the new count must be emptied by the load, not left behind.
    g_levelList.entries[7] = "stale";
    g_levelList.count = 8;
    loadLevelList();
    loadComicsList();
    velmara::filesystem::removeProvider(&provider);
    ASSERT_EQ(g_levelList.count, 4u);
    EXPECT_STREQ(g_levelList.entries[0].c_str(), "levels/lvl01.xml");
    EXPECT_STREQ(g_levelList.entries[1].c_str(), "levels/lvl02.xml");
    EXPECT_STREQ(g_levelList.entries[2].c_str(), "levels/lvl05.xml");
    EXPECT_STREQ(g_levelList.entries[3].c_str(), "levels/lvl100.xml");
    EXPECT_TRUE(g_levelList.entries[7].empty());
    ASSERT_EQ(g_comicsList.count, 1u);
    EXPECT_STREQ(g_comicsList.entries[0].c_str(), "comics/lvl00.xml");
    // clearPathList sets the count to zero and empties the entries.
    clearPathList(g_levelList);
    clearPathList(g_comicsList);
    EXPECT_EQ(g_levelList.count, 0u);
    EXPECT_TRUE(g_levelList.entries[0].empty());
    // No providers: empty lists.
    loadLevelList();
    EXPECT_EQ(g_levelList.count, 0u);
}

} // namespace
