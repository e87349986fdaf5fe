// Start-up and shutdown of the game: the order of the refusals and their
// boxes, the globals that init builds and shutdown clears, the ini written.
#include "engine/app/IniFile.h"
#include "engine/app/Libraries.h"
#include "engine/filesystem/PackageProvider.h"
#include "engine/input/Input.h"
#include "engine/sound/ISoundReader.h"
#include "engine/video/IImageReader.h"
#include "engine/filesystem/Providers.h"
#include "engine/filesystem/StorageProvider.h"
#include "engine/filesystem/SystemFolders.h"
#include "engine/sound/GroupVolumes.h"
#include "engine/sound/Sound.h"
#include "engine/video/DriverChoice.h"
#include "engine/video/IDriver.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/Video.h"
#include "game/app/GameApp.h"
#include "game/app/GameSettings.h"
#include "game/app/GameWnd.h"
#include "game/app/Profiles.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "game/app/StringTable.h"
#include "game/level/CursorState.h"
#include "game/level/FireworksShow.h"
#include "game/level/Level.h"
#include "game/level/ScenarioEvent.h"
#include "game/ui/AchievementNotices.h"
#include "game/ui/CeremonialAreaScreen.h"
#include "game/ui/CursorPresenter.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/PauseBanner.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/Tooltip.h"
#include "platform/window/MessageBox.h"
#include "tests/support/TempFolder.h"
#include "tools/dpak/PackageWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

using namespace ruvo;

namespace {

// Folder that fakeModuleFolder hands to the game; SetUp points it at the temporary module folder,
// where writeBothPackages puts data.dpak and localization.dpak.
std::string g_moduleFolder;
// Orientation reported by fakeDisplay; 1 and 3 give a portrait mode, 0 and 2 a landscape one.
uint32_t g_orientation = 0;
// Counts fakeDisplay calls; a test that expects zero shows init stopped before it asked for the
// display.
int g_displayQueries = 0;

// Installed as GameApp::s_displayModeQuery in SetUp, so init sees this mode instead of the real
// desktop.
velmara::windowsystem::DisplayMode fakeDisplay()
{
    ++g_displayQueries;
    // Width and height swap for the portrait orientations: orientation 3 yields 768 wide by 1024
    // tall, which the portrait test shows init refuses.
    if (g_orientation == 1 || g_orientation == 3)
        return velmara::windowsystem::DisplayMode{768, 1024, 32, 60, g_orientation};
    return velmara::windowsystem::DisplayMode{1024, 768, 32, 60, g_orientation};
}

velmara::String fakeModuleFolder()
{
    // Appends a slash to the folder, so "/tmp/m" comes back as "/tmp/m/".
    return velmara::String((g_moduleFolder + "/").c_str());
}

// Builds a package holding one entry, the bytes of text stored under name with entry type 0.
void writePackage(const std::string& path, const std::string& name, const std::string& text)
{
    dpak::PackageWriter writer;
    writer.add(name, dpak::Bytes(text.begin(), text.end()), dpak::EntryType(0));
    // In this void helper a failed ASSERT returns only from the helper, so the calling test
    // carries on.
    ASSERT_TRUE(writer.write(path));
}

// A failed start leaves what it built until the process ends; the tests
// run on in the same process, so they take it down themselves.
void releaseAfterFailedInit(GameApp& app)
{
    // The provider list holds these objects (the start test finds the module folder at provider
    // 0), so it is emptied before they are deleted.
    velmara::filesystem::removeAllProviders();
    delete app.localizationPackage;
    app.localizationPackage = nullptr;
    delete app.dataPackage;
    app.dataPackage = nullptr;
    delete app.moduleFolder;
    app.moduleFolder = nullptr;
    // The two sound readers are unregistered together, guarded by wavReader alone; deleting a null
    // pointer below is harmless either way.
    if (app.wavReader != nullptr) {
        velmara::sound::removeReader(app.wavReader);
        velmara::sound::removeReader(app.oggReader);
    }
    delete app.wavReader;
    app.wavReader = nullptr;
    delete app.oggReader;
    app.oggReader = nullptr;
    // The loop takes each slot by reference so that every pointer is unregistered, deleted and
    // then nulled in the app itself.
    for (auto*& reader : app.imageReaders) {
        if (reader != nullptr)
            velmara::video::texturesmanager::unregisterImageReader(reader);
        delete reader;
        reader = nullptr;
    }
    // Subsystems go down before the window is deleted, and the libraries are freed last of all.
    velmara::input::shutdown();
    velmara::sound::shutdown();
    velmara::video::shutdown();
    delete g_mainWindow;
    g_mainWindow = nullptr;
    velmara::app::freeLibraries();
}

// Each test gets fresh temporary data and module folders, with the display and module-folder hooks
// installed and message boxes scripted.
class GameLifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the user data folder at the temporary data folder, so the ini lands under it; the
        // known-folder lookup runs right after, once the variable is in place.
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        velmara::filesystem::getKnownFolderPath();
        g_moduleFolder = module.path();
        g_orientation = 0;
        g_displayQueries = 0;
        // Both hooks are cleared again in TearDown, so no other test sees the fakes.
        GameApp::s_displayModeQuery = fakeDisplay;
        GameApp::s_moduleFolderQuery = fakeModuleFolder;
        // An empty script: boxes are recorded instead of shown, and boxes() reads the calls back.
        platform::beginMessageBoxScript({});
        // Clears ini values left by an earlier test, so each start begins with none.
        velmara::app::inifile::clear();
    }
    void TearDown() override
    {
        platform::endMessageBoxScript();
        GameApp::s_displayModeQuery = nullptr;
        GameApp::s_moduleFolderQuery = nullptr;
        velmara::filesystem::removeAllProviders();
        velmara::app::inifile::clear();
        unsetenv("XDG_DATA_HOME");
    }
    // Location of the game's ini below the temporary data folder; the tests read it back and also
    // plant files there.
    std::string iniPath() const { return data.path() + "/PemdalEntertainment/BriskoInteractive/ruvo/ruvogame.ini"; }
    void writeBothPackages()
    {
        writePackage(module.file("data.dpak"), "settings.xml", "<settings/>");
        // Semicolon-separated key and text pairs with CRLF line ends; app_name is what localize
        // returns in the start test.
        writePackage(module.file("localization.dpak"), "localized/strings.csv",
                     "app_name;Ruvo Test\r\nload_lvl_handle;Level %LEVEL_NUMBER%\r\n");
    }
    const std::vector<platform::MessageBoxCall>& boxes() const { return platform::scriptedMessageBoxCalls(); }

    testsupport::TempFolder data;
    testsupport::TempFolder module;
};

TEST_F(GameLifecycle, PortraitDesktopStopsWithTheErrorBoxBeforeAnythingElse)
{
    // The two portrait orientations of fakeDisplay, each tried in a fresh app.
    for (uint32_t orientation : {1u, 3u}) {
        // Restarts the script so each pass counts only its own boxes.
        platform::endMessageBoxScript();
        platform::beginMessageBoxScript({});
        g_orientation = orientation;
        writeBothPackages();
        GameApp app;
        EXPECT_FALSE(app.init());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].caption, u"Error");
        EXPECT_EQ(boxes()[0].text, u"Game doesn't support portrait mode!");
        EXPECT_EQ(app.exitCode, 1);
        EXPECT_EQ(g_mainWindow, nullptr);
        EXPECT_EQ(velmara::filesystem::g_providerCount, 0u);
        // Nothing was read or set: not even the defaults.
        EXPECT_EQ(velmara::app::inifile::findValue("scr_vsync"), nullptr);
        EXPECT_EQ(app.imageReaders[0], nullptr);
        // Cleanup is needed even though init stopped first, since this helper also shuts down the
        // subsystems and frees the libraries.
        releaseAfterFailedInit(app);
    }
}

TEST_F(GameLifecycle, UpsideDownLandscapeStarts)
{
    // Orientation 2 still reports 1024 by 768, so it passes the orientation check; with no
    // packages written, init fails later.
    g_orientation = 2;
    GameApp app;
    EXPECT_FALSE(app.init());  // no packages: stops later, at the providers
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, u"'data.dpak' is not found. Please reinstall the application.");
    releaseAfterFailedInit(app);
}

TEST_F(GameLifecycle, AnotherInstanceEndsQuietlyWithoutAWindow)
{
    GameApp app;
    // The app's own handle is kept aside; clearing it and setting a pid makes init believe another
    // instance holds the game.
    platform::HANDLE mine = app.instanceMutex;
    ASSERT_NE(mine, nullptr);
    app.instanceMutex = nullptr;
    app.otherInstancePid = 1;
    EXPECT_FALSE(app.init());
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(app.exitCode, 0);  // the game the user wanted runs on
    EXPECT_EQ(g_mainWindow, nullptr);
    // No display query shows the instance check comes before the orientation check.
    EXPECT_EQ(g_displayQueries, 0);
    // Hands the handle back before app leaves scope.
    app.instanceMutex = mine;
}

TEST_F(GameLifecycle, NoVideoDriverStopsWithTheChoosersBoxAndFails)
{
    writeBothPackages();
    // A table of five null factories, so the chooser finds no driver to create.
    const velmara::video::DriverFactoryTable none = {nullptr, nullptr, nullptr, nullptr, nullptr};
    velmara::video::setDriverFactories(&none);
    GameApp app;
    EXPECT_FALSE(app.init());
    // Reset before the ASSERT below, since a failing ASSERT would leave the test early with the
    // empty table still installed.
    velmara::video::setDriverFactories(nullptr);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, u"Can't create video driver.");
    EXPECT_EQ(app.exitCode, 1);
    EXPECT_EQ(g_mainWindow, nullptr);
    // No providers shows the driver is chosen before any file provider is registered.
    EXPECT_EQ(velmara::filesystem::g_providerCount, 0u);
    releaseAfterFailedInit(app);
}

TEST_F(GameLifecycle, MissingDataPackageStopsWithItsNameAndRegistersNothingOfIt)
{
    GameApp app;
    EXPECT_FALSE(app.init());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, u"Ruvo game error.");
    EXPECT_EQ(boxes()[0].text, u"'data.dpak' is not found. Please reinstall the application.");
    EXPECT_EQ(boxes()[0].type, 0x42030u);
    EXPECT_EQ(app.exitCode, 1);
    EXPECT_EQ(app.dataPackage, nullptr);
    // Only the executable's folder was registered.
    EXPECT_EQ(velmara::filesystem::g_providerCount, 1u);
    // A failed start writes no ini.
    EXPECT_TRUE(testsupport::readAll(iniPath()).empty());
    releaseAfterFailedInit(app);
}

TEST_F(GameLifecycle, EmptyDataPackageCountsAsMissing)
{
    // A package written with no entries at all.
    dpak::PackageWriter empty;
    ASSERT_TRUE(empty.write(module.file("data.dpak")));
    GameApp app;
    EXPECT_FALSE(app.init());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, u"'data.dpak' is not found. Please reinstall the application.");
    releaseAfterFailedInit(app);
}

TEST_F(GameLifecycle, OnlyTheDataPackageStopsAtTheLocalizationPackageInEnglish)
{
    writePackage(module.file("data.dpak"), "settings.xml", "<settings/>");
    GameApp app;
    EXPECT_FALSE(app.init());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, u"Ruvo game error.");
    // The text is English because no localization was available to translate it.
    EXPECT_EQ(boxes()[0].text, u"'localization.dpak' is not found. Please reinstall the application.");
    EXPECT_EQ(app.exitCode, 1);
    EXPECT_EQ(app.localizationPackage, nullptr);
    EXPECT_NE(app.dataPackage, nullptr);
    // Two providers: the module folder and data.dpak.
    EXPECT_EQ(velmara::filesystem::g_providerCount, 2u);
    releaseAfterFailedInit(app);
}

TEST_F(GameLifecycle, StartBuildsTheGameAndShutdownClearsEveryGlobalAndWritesTheIni)
{
    // The inner scope lets app's destructor run before the globals are checked below.
    writeBothPackages();
    {
        GameApp app;
        app.versionMajor = 1;
        app.versionMinor = 0;
        ASSERT_TRUE(app.init());
        EXPECT_TRUE(boxes().empty());
        EXPECT_TRUE(g_running);
        EXPECT_EQ(g_gameState, 0);
        // Init leaves state 0 with state 1 queued as the next one.
        EXPECT_EQ(g_nextGameState, 1);
        ASSERT_NE(g_screenFade, nullptr);
        EXPECT_EQ(g_screenFade->value, 1.0f);
        EXPECT_EQ(g_screenFade->speed, 1.0f);
        EXPECT_NE(g_strings, nullptr);
        EXPECT_EQ(localize("app_name"), "Ruvo Test");
        // An unknown key yields the text "not found" rather than an empty string.
        EXPECT_EQ(localize("no_such_key"), "not found");
        EXPECT_NE(g_loadingScreen, nullptr);
        EXPECT_NE(g_dialogBubble, nullptr);
        ASSERT_NE(g_achievementNotices, nullptr);
        EXPECT_EQ(g_achievementNotices->gapTimer, 0.0f);
        ASSERT_NE(g_messageBox, nullptr);
        EXPECT_FALSE(g_messageBox->isVisible());
        ASSERT_NE(g_settingsMenu, nullptr);
        EXPECT_FALSE(g_settingsMenu->isVisible());
        EXPECT_NE(g_tooltip, nullptr);
        ASSERT_NE(g_scenarioEvents, nullptr);
        EXPECT_TRUE(g_scenarioEvents->empty());
        EXPECT_NE(g_fireworksShow, nullptr);
        EXPECT_NE(g_pauseBanner, nullptr);
        ASSERT_NE(g_cursorState, nullptr);
        EXPECT_EQ(g_cursorState->shown, 1);
        EXPECT_EQ(g_cursorState->presenter, g_cursorPresenter);
        EXPECT_FALSE(g_cursorPresenter->usesSystemCursor());  // "game_cursor" defaults to true
        EXPECT_EQ(g_level, nullptr);
        EXPECT_EQ(g_profiles.capacity(), kProfileCapacity);
        ASSERT_NE(g_renderTarget, nullptr);
        EXPECT_EQ(g_renderTargetHeight, 768);
        EXPECT_EQ(g_worldMapRect.left, 180);
        EXPECT_EQ(g_ceremonialAreaRects[4].top, 80);
        // Registration order is look-up order: the folder, then the packages.
        ASSERT_EQ(velmara::filesystem::g_providerCount, 3u);
        // Compared as raw pointers, since moduleFolder is stored in the provider list as an
        // IProvider.
        EXPECT_EQ(velmara::filesystem::g_providers[0], reinterpret_cast<velmara::filesystem::IProvider*>(app.moduleFolder));
        // Missing ini: the defaults, marked changed so the first frame writes them.
        EXPECT_TRUE(iniBool("scr_vsync"));
        EXPECT_FALSE(iniBool("scr_windowed"));
        EXPECT_TRUE(iniBool("game_cursor"));
        EXPECT_FLOAT_EQ(velmara::app::inifile::getFloat("snd_volume"), 0.75f);
        EXPECT_FLOAT_EQ(velmara::app::inifile::getFloat("mus_volume"), 0.45f);
        // Shutdown reports success and has already deleted the main window.
        EXPECT_TRUE(app.shutdown());
        EXPECT_EQ(g_mainWindow, nullptr);
    }
    // These checks run after app's destructor, so they cover both shutdown and destruction.
    EXPECT_EQ(g_screenFade, nullptr);
    EXPECT_EQ(g_strings, nullptr);
    EXPECT_EQ(g_loadingScreen, nullptr);
    EXPECT_EQ(g_dialogBubble, nullptr);
    EXPECT_EQ(g_achievementNotices, nullptr);
    EXPECT_EQ(g_messageBox, nullptr);
    EXPECT_EQ(g_settingsMenu, nullptr);
    EXPECT_EQ(g_tooltip, nullptr);
    EXPECT_EQ(g_fireworksShow, nullptr);
    EXPECT_EQ(g_scenarioEvents, nullptr);
    EXPECT_EQ(g_pauseBanner, nullptr);
    EXPECT_EQ(g_cursorState, nullptr);
    EXPECT_EQ(g_cursorPresenter, nullptr);
    EXPECT_EQ(g_mainMenu, nullptr);
    EXPECT_EQ(g_renderTarget, nullptr);
    EXPECT_EQ(g_depthSurface, nullptr);
    EXPECT_EQ(g_targetQuad, nullptr);
    EXPECT_EQ(velmara::video::g_driver, nullptr);
    EXPECT_EQ(velmara::sound::g_driver, nullptr);
    EXPECT_EQ(velmara::filesystem::g_providerCount, 0u);
    EXPECT_EQ(velmara::sound::g_readerCount, 0u);
    EXPECT_TRUE(g_usersFolder.empty());
    // The ini goes out even though nothing was changed after start-up.
    std::string ini = testsupport::readAll(iniPath());
    EXPECT_NE(ini.find("scr_vsync"), std::string::npos);
    EXPECT_NE(ini.find("snd_volume"), std::string::npos);
    // Once written, the ini values are cleared from memory as well.
    EXPECT_EQ(velmara::app::inifile::findValue("scr_vsync"), nullptr);
}

TEST_F(GameLifecycle, AnIniValueReplacesOnlyItsDefault)
{
    writeBothPackages();
    // Only game_cursor is set by the file; every other key keeps its default.
    data.write("PemdalEntertainment/BriskoInteractive/ruvo/ruvogame.ini", "game_cursor=FALSE\r\n");
    GameApp app;
    ASSERT_TRUE(app.init());
    EXPECT_FALSE(iniBool("game_cursor"));
    // With game_cursor false the presenter uses the system cursor.
    EXPECT_TRUE(g_cursorPresenter->usesSystemCursor());
    EXPECT_TRUE(iniBool("scr_vsync"));
    app.shutdown();
}

TEST_F(GameLifecycle, IniJunkIsDroppedAndABadValueTakesItsDefaultButNotThePlayersSave)
{
    writeBothPackages();
    {
        GameApp app;
        ASSERT_TRUE(app.init());
        velmara::app::inifile::setFloat("snd_volume", 0.3f);
        // The first run saves a profile while snd_volume is 0.3, so the profile keeps that volume.
        ASSERT_TRUE(addProfile());
        g_profiles.back().setName("Anna");
        app.shutdown();
    }
    // A fixed seed gives the same 3000 junk bytes on every run, nulls and line breaks included.
    std::mt19937 random(57);
    std::string junk(3000, '\0');
    for (char& byte : junk)
        byte = char(random());
    data.write("PemdalEntertainment/BriskoInteractive/ruvo/ruvogame.ini",
               junk + "\r\nsnd_volume = loud\r\nscr_vsync = yes\r\n");
    GameApp app;
    ASSERT_TRUE(app.init());
    // Sound group 1 is back at the 0.75 default while the profile still holds 0.3.
    EXPECT_EQ(velmara::sound::g_groupVolumes[1].load(), 0.75f);
    ASSERT_EQ(g_profiles.size(), 1u);
    EXPECT_NEAR(g_profiles[0].settings().soundVolume, 0.3f, 1e-4f);
    app.shutdown();
    // Each key is written as name, tab, "= ", value, CRLF; floats get six decimals, and only the
    // five known keys appear, in this order.
    EXPECT_EQ(testsupport::readAll(iniPath()), "game_cursor\t= true\r\nsnd_volume\t= 0.750000\r\n"
                                               "scr_windowed\t= false\r\nmus_volume\t= 0.450000\r\nscr_vsync\t= true\r\n");
}

TEST_F(GameLifecycle, AnIniValueTooLongToSaveTakesItsDefaultAndTheSaveSucceeds)
{
    writeBothPackages();
    // A 3000-character value, which the test name says is too long to save.
    data.write("PemdalEntertainment/BriskoInteractive/ruvo/ruvogame.ini", "scr_vsync = " + std::string(3000, 'x'));
    GameApp app;
    ASSERT_TRUE(app.init());
    EXPECT_TRUE(iniBool("scr_vsync"));
    // Stderr is captured to show the save prints nothing.
    testing::internal::CaptureStderr();
    app.shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(testsupport::readAll(iniPath()).find("scr_vsync\t= true\r\n"), std::string::npos);
}

TEST_F(GameLifecycle, TheStartRemovesTheIniOfASaveCutShort)
{
    writeBothPackages();
    // A leftover .tmp file stands for a save that was cut short.
    data.write("PemdalEntertainment/BriskoInteractive/ruvo/ruvogame.ini.tmp", "snd_volume\t= 0.1");
    GameApp app;
    ASSERT_TRUE(app.init());
    EXPECT_FALSE(std::filesystem::exists(iniPath() + ".tmp"));
    app.shutdown();
}

TEST_F(GameLifecycle, RunEndsAfterTheWindowClosesAndShutsDownInOrder)
{
    writeBothPackages();
    // Overrides frame to close the window on the third frame and then runs the normal frame.
    struct ClosingApp : GameApp {
        int frames = 0;
        bool frame() override
        {
            if (++frames == 3 && g_mainWindow != nullptr)
                g_mainWindow->open = 0;
            return GameApp::frame();
        }
    } app;
    // run returns true and stops after exactly three frames, with the window gone and the ini
    // written.
    EXPECT_TRUE(app.run());
    EXPECT_EQ(app.frames, 3);
    EXPECT_EQ(g_mainWindow, nullptr);
    EXPECT_FALSE(testsupport::readAll(iniPath()).empty());
}

} // namespace
