/*
 * Tests the game's error reporting. Constructing a GameApp installs writeCrashLog as the
 * application crash handler. writeCrashLog writes a header and the given stack text into a crash
 * log below the XDG data home, then shows one error box even when no log can be written.
 * showFileNotFound shows an English text before the game runs and localised texts afterwards.
 * Message boxes are scripted, so calls are recorded instead of shown, and each crash test points
 * the data home into its own temporary folder.
 */
#include "engine/app/CoreApplication.h"
#include "engine/core/CsvTable.h"
#include "game/app/StringTable.h"
#include "engine/filesystem/SystemFolders.h"
#include "game/app/GameApp.h"
#include "game/app/GameSettings.h"
#include "platform/window/MessageBox.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace ruvo;

namespace {

// Stub whose overrides do nothing, so a test can hold a live GameApp without running the game.
class TestGameApp : public GameApp {
public:
    bool init() override { return false; }
    bool frame() override { return false; }
    bool shutdown() override { return true; }
};

class CrashLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Log files land under the temporary folder; TearDown removes the variable again.
        setenv("XDG_DATA_HOME", temp.path().c_str(), 1);
        velmara::filesystem::getKnownFolderPath();
        platform::beginMessageBoxScript({});
    }
    void TearDown() override
    {
        platform::endMessageBoxScript();
        unsetenv("XDG_DATA_HOME");
    }
    std::string logPath() const
    {
        return temp.path() + "/PemdalEntertainment/BriskoInteractive/ruvo/ruvogame_crashlog.txt";
    }
    void expectOneBox() const
    {
        const auto& calls = platform::scriptedMessageBoxCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].caption, u"Ruvo game error.");
        EXPECT_EQ(calls[0].text, u"Application Exit Error! Please contact the technical support");
        EXPECT_EQ(calls[0].type, 0x42030u);
    }

    testsupport::TempFolder temp;
};

TEST_F(CrashLog, IsTheApplicationsCrashHandler)
{
    TestGameApp app;
    EXPECT_EQ(velmara::app::g_crashHandler, &GameApp::writeCrashLog);
}

TEST_F(CrashLog, HeaderThenTheStackTextCreatingTheFolders)
{
    TestGameApp app;
    // The log is the header, a blank line, then the stack text exactly as passed; the vendor and
    // game folders are created on the way.
    GameApp::writeCrashLog("game!main()  Line 12\r\n[unknown module]!()\r\n");
    EXPECT_EQ(testsupport::readAll(logPath()),
              std::string("CallStack functions:\r\n\r\ngame!main()  Line 12\r\n[unknown module]!()\r\n"));
    expectOneBox();
}

TEST_F(CrashLog, AnEarlierLogIsOverwritten)
{
    TestGameApp app;
    // A longer earlier log must be truncated, not just overwritten at its start.
    temp.write("PemdalEntertainment/BriskoInteractive/ruvo/ruvogame_crashlog.txt", std::string(500, 'x'));
    GameApp::writeCrashLog("");
    EXPECT_EQ(testsupport::readAll(logPath()), "CallStack functions:\r\n\r\n");
}

TEST_F(CrashLog, WithoutTheGamesApplicationOnlyTheBoxComes)
{
    // No GameApp exists here, so no log file is written, yet the box still appears.
    GameApp::writeCrashLog("a!b()\r\n");
    EXPECT_EQ(testsupport::readAll(logPath()), "");
    expectOneBox();
}

TEST_F(CrashLog, AFolderThatCannotBeMadeStillShowsTheBox)
{
    // The data home is a plain file, so nothing can be made below it.
    temp.write("home", "file");
    setenv("XDG_DATA_HOME", temp.file("home").c_str(), 1);
    TestGameApp app;
    GameApp::writeCrashLog("a!b()\r\n");
    expectOneBox();
}

TEST(FileNotFound, EnglishTextWithTheNameWhileStarting)
{
    // Before the game runs, the text is English and built in, needing no string table.
    g_running = false;
    platform::beginMessageBoxScript({});
    GameApp::showFileNotFound("data.dpak");
    auto calls = platform::scriptedMessageBoxCalls();
    platform::endMessageBoxScript();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, u"Ruvo game error.");
    EXPECT_EQ(calls[0].text, u"'data.dpak' is not found. Please reinstall the application.");
    EXPECT_EQ(calls[0].type, 0x42030u);
}

TEST(FileNotFound, LocalisedTextsOnceRunningWithTheFirstMarkerReplaced)
{
    // The file-not-found text holds the marker twice; only the first one is replaced with the
    // name.
    const char csv[] = "app_error;Fehler\r\nfile_notfound;%FILENAME% fehlt (%FILENAME%)\r\n";
    velmara::CsvTable table;
    ASSERT_TRUE(table.parse(csv, sizeof(csv) - 1));
    g_strings = new StringTable("not found");
    ASSERT_TRUE(g_strings->fill(table));
    platform::beginMessageBoxScript({});
    GameApp::showFileNotFound("data.dpak");  // not running yet: English
    g_running = true;
    GameApp::showFileNotFound("data.dpak");
    auto calls = platform::scriptedMessageBoxCalls();
    platform::endMessageBoxScript();
    // Restores the globals that other tests read.
    g_running = false;
    delete g_strings;
    g_strings = nullptr;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].caption, u"Ruvo game error.");
    EXPECT_EQ(calls[1].caption, u"Fehler");
    EXPECT_EQ(calls[1].text, u"data.dpak fehlt (%FILENAME%)");
}

} // namespace
