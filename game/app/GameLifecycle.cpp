// The game's start-up and shutdown, each in its fixed order.
#include "engine/app/IniFile.h"
#include "engine/app/Libraries.h"
#include "engine/app/FatalError.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/DateTime.h"
#include "engine/core/Random.h"
#include "engine/filesystem/Path.h"
#include "engine/filesystem/PackageProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/filesystem/StorageFile.h"
#include "engine/filesystem/StorageProvider.h"
#include "engine/filesystem/SystemFolders.h"
#include "engine/input/Input.h"
#include "engine/sound/OGGSoundReader.h"
#include "engine/sound/Sound.h"
#include "engine/sound/WAVSoundReader.h"
#include "engine/video/DDSImageReader.h"
#include "engine/video/FontCache.h"
#include "engine/video/JPGImageReader.h"
#include "engine/video/PNGImageReader.h"
#include "engine/video/TGAImageReader.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/WEBPImageReader.h"
#include "engine/windowsystem/WindowSystem.h"
#include "game/app/FileList.h"
#include "game/app/GameApp.h"
#include "game/level/ObjectAtlases.h"
#include "game/app/GameSettings.h"
#include "game/app/GameServices.h"
#include "game/app/GameVideo.h"
#include "game/app/GameWnd.h"
#include "game/app/Profiles.h"
#include "game/app/SaveFailures.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "game/app/Settings.h"
#include "game/app/StringTable.h"
#include "game/level/CursorState.h"
#include "game/level/FireworksShow.h"
#include "game/level/Level.h"
#include "game/level/ScenarioEvent.h"
#include "game/ui/AchievementNotices.h"
#include "game/ui/CeremonialAreaScreen.h"
#include "game/ui/Comics.h"
#include "game/ui/CursorPresenter.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/PauseBanner.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/Tooltip.h"
#include "platform/system/Clock.h"
#include "platform/system/Process.h"
#include "platform/window/Cursor.h"
#include "platform/window/Window.h"

#include <cstdio>
#include <ctime>

namespace ruvo {

namespace {

velmara::windowsystem::DisplayMode desktopMode()
{
    return GameApp::s_displayModeQuery != nullptr ? GameApp::s_displayModeQuery()
                                                   : velmara::windowsystem::getDisplayMode();
}

velmara::String executableFolder()
{
    if (GameApp::s_moduleFolderQuery != nullptr)
        return GameApp::s_moduleFolderQuery();
    velmara::String folder;
    velmara::filesystem::getModuleDirectory(1, folder);
    return folder;
}

// The settings step's hooks on the game's own objects.
void installGameSettingsServices()
{
    g_settingsServices.checkRenderTarget = &GameApp::checkRenderTarget;
    g_settingsServices.openWarning = [](const char* titleKey, const char* textKey) {
        if (g_messageBox == nullptr)
            return;
        g_messageBox->setup(localize(titleKey), localize(textKey), MessageBoxA::kNotice, nullptr);
        openModal(g_messageBox);
    };
    g_settingsServices.setSystemCursor = [](bool systemCursor) {
        if (g_cursorPresenter != nullptr)
            g_cursorPresenter->setUseSystemCursor(systemCursor);
    };
}

// The package of that name in the folder, registered. Null, with the box
// shown, when it cannot serve the game: the file-not-found box when there
// is no such file or it holds no entry, the damaged-file box when it is
// there but its index does not span it exactly (a copy cut short, or a
// count that lost entries). Only the index is checked here, as unpacking
// every entry would cost each start its time; an entry whose bytes are
// damaged ends the game with the same box when it is read.
velmara::filesystem::PackageProvider* addPackage(const velmara::String& folder, const char* name)
{
    velmara::String path = folder;
    velmara::filesystem::appendPath(path, velmara::String(name));
    auto* package = new velmara::filesystem::PackageProvider(path);
    const bool damaged = package->found() && !package->indexValid();
    if (damaged || package->first() == nullptr) {
        // The provider was never registered; nothing else refers to it.
        delete package;
        if (damaged)
            GameApp::showFileDamaged(name);
        else
            GameApp::showFileNotFound(name);
        return nullptr;
    }
    package->setDamageHandler(&GameApp::endOnDamagedPackage, name);
    velmara::filesystem::addProvider(package);
    return package;
}

} // namespace

GameApp::DisplayModeQuery GameApp::s_displayModeQuery = nullptr;
GameApp::ModuleFolderQuery GameApp::s_moduleFolderQuery = nullptr;

bool GameApp::init()
{
    using namespace velmara;
    // 1. Another instance runs: it comes forward, this one ends quietly
    // (the game the user wanted runs on, so this is no failure). Every
    // other start that ends before the first frame has told the user an
    // error and ends as a failure.
    if (instanceMutex == nullptr) {
        windowsystem::activateProcessWindow(otherInstancePid);
        return false;
    }
    // One the guard cannot see (it runs in another session) may still play
    // on the same user data folder: this one then tells the user and ends
    // before it reads or writes anything there.
    if (!lockUserDataFolder()) {
        exitCode = 1;
        return false;
    }
    // 2. The screens are laid out for landscape only.
    windowsystem::DisplayMode mode = desktopMode();
    if (mode.orientation == 1 || mode.orientation == 3) {
        app::showFatalError(String("Error"), 1, 0, String("Game doesn't support portrait mode!"));
        exitCode = 1;
        return false;
    }
    // 3.
    app::readOsVersion();
    initSystemInfo();
    // 4.
    setIniDefaults();
    // 5.
    filesystem::getKnownFolderPath();
    // 6. The time goes through the calendar and back, as the clock reads it.
    {
        int64_t now = static_cast<int64_t>(std::time(nullptr));
        int64_t calendar = dateTimeToTime(timeToDateTime(now));
        math::setRandomSeed(static_cast<uint32_t>(calendar) ^ static_cast<uint32_t>(platform::GetCurrentProcessId()));
    }
    // 7.
    imageReaders[0] = new video::DDSImageReader();
    imageReaders[1] = new video::WEBPImageReader();
    imageReaders[2] = new video::JPGImageReader();
    imageReaders[3] = new video::PNGImageReader();
    imageReaders[4] = new video::TGAImageReader();
    for (video::IImageReader* reader : imageReaders)
        video::texturesmanager::registerImageReader(reader);
    oggReader = new sound::OGGSoundReader();
    wavReader = new sound::WAVSoundReader();
    sound::addReader(oggReader);
    sound::addReader(wavReader);
    // 8., 9. A missing file leaves the defaults.
    velmara::String userData = getUserDataPath();
    loadIni();
    // 10. Without a window there is nothing to play in: no display (SDL
    // would run on unseen) is an error of its own, not a quiet end.
    g_mainWindow = new GameWnd();
    if (!createMainWindow(iniBool("scr_windowed"))) {
        app::showFatalError(String("Error"), 1, 0,
                            String("The game window cannot be opened: no display is available."));
        delete g_mainWindow;
        g_mainWindow = nullptr;
        exitCode = 1;
        return false;
    }
    showMainWindow();
    // 11. The chooser has told the user when no driver starts.
    gamevideo::installSettingsServices();
    {
        video::DriverConfig config{};
        config.colourBits = 32;
        config.depthBits = 16;
        config.stencil = 0;
        config.vsync = iniBool("scr_vsync") ? 1 : 0;
        config.windowed = iniBool("scr_windowed") ? 1 : 0;
        config.refreshRate = desktopMode().refreshRate;
        config.window = g_mainWindow;
        if (!gamevideo::start(config)) {
            delete g_mainWindow;
            g_mainWindow = nullptr;
            exitCode = 1;
            return false;
        }
    }
    // 12.
    gamevideo::setSamplerFilters(static_cast<uint32_t>(video::TextureFilter::Linear), true);
    // 13. Without sound the game runs silent.
    {
        sound::DriverConfig config;
        config.channels = 2;
        config.samplesPerSecond = 44100;
        config.bitsPerSample = 16;
        config.mainWindow = g_mainWindow;
        sound::initialize(config);
    }
    // 14.
    sound::setVolume(0, app::inifile::getFloat("mus_volume"));
    sound::setVolume(1, app::inifile::getFloat("snd_volume"));
    // 15.
    input::initialize(input::InitParams{nullptr, nullptr, nullptr, g_mainWindow->window});
    // 16.
    if (!iniBool("scr_windowed")) {
        platform::POINT centre{static_cast<platform::LONG>(g_mainWindow->clientSize.width / 2),
                               static_cast<platform::LONG>(g_mainWindow->clientSize.height / 2)};
        platform::ClientToScreen(g_mainWindow->window, &centre);
        platform::SetCursorPos(centre.x, centre.y);
    }
    // 17.
    windowsystem::loadCursors();
    windowsystem::setCursor(windowsystem::CURSOR_ARROW, g_mainWindow);
    // 18. Registration order is look-up order: loose files win.
    if (!registerProviders()) {
        exitCode = 1;
        return false;
    }
    // 19.
    video::FontCache::install();
    // 20., 21.
    initGame(userData);
    applySettings();
    // 22.
    lastFrameTime = platform::timeGetTime();
    return true;
}

bool GameApp::registerProviders()
{
    using namespace velmara::filesystem;
    velmara::String folder = executableFolder();
    moduleFolder = new StorageProvider(folder);
    addProvider(moduleFolder);

    dataPackage = addPackage(folder, "data.dpak");
    if (dataPackage == nullptr)
        return false;
    localizationPackage = addPackage(folder, "localization.dpak");
    return localizationPackage != nullptr;
}

void GameApp::initGame(const velmara::String& userDataFolder)
{
    using namespace velmara;
    // A session of its own: its first failed save is told again.
    resetSaveFailures();
    // 1.
    g_usersFolder = userDataFolder;
    filesystem::appendPath(g_usersFolder, String("users/"));
    if (g_usersFolder.empty() || g_usersFolder[g_usersFolder.length() - 1] != '/')
        g_usersFolder.append('/');
    // 2.
    deleteStrings();
    g_strings = new StringTable("not found");
    loadLocalizationStrings();
    Settings::load();
    // 3. The minor version shows only when it is not 0.
    if (g_mainWindow != nullptr) {
        String title = localize("app_name");
        if (versionMinor != 0) {
            char major[16];
            char minor[16];
            std::snprintf(major, sizeof(major), "%d", versionMajor);
            std::snprintf(minor, sizeof(minor), "%d", versionMinor);
            title.append(" v%1.%2");
            title.arg(major).arg(minor);
        }
        g_mainWindow->setTitle(title);
    }
    // 4.
    createRenderTarget();
    // 5.
    g_level = nullptr;
    g_comics = nullptr;
    loadLevelList();
    loadComicsList();
    // 6. The first step switches to the splash logos.
    g_gameState = 0;
    g_nextGameState = 1;
    // 7. Covered, so that switch runs at once.
    g_screenFade = new ScreenFade{1.0f, 1.0f};
    // 8.
    setScreenRects();
    g_loadingScreen = new LoadingScreen();
    g_dialogBubble = new DialogBubble();
    g_achievementNotices = new AchievementNotices();
    g_achievementNotices->gapTimer = 0.0f;
    createScenarioEvents();
    g_messageBox = new MessageBoxA();
    g_messageBox->fade(false, 0.0f);
    g_settingsMenu = new SettingsMenu();
    g_settingsMenu->fade(false, 0.0f);
    g_tooltip = new Tooltip();
    g_fireworksShow = new FireworksShow();
    g_pauseBanner = new PauseBanner();
    // 9.
    g_cursorState = new CursorState();
    g_cursorPresenter = new CursorPresenter(g_mainWindow);
    g_cursorPresenter->setUseSystemCursor(!iniBool("game_cursor"));
    g_cursorState->presenter = g_cursorPresenter;
    // 10.
    g_profiles.clear();
    g_profiles.reserve(kProfileCapacity);
    loadProfiles();
    installGameSettingsServices();
    // 11.
    g_running = true;
}

void GameApp::releaseGame()
{
    g_profiles.clear();
    g_profiles.shrink_to_fit();
    delete g_fireworksShow;
    g_fireworksShow = nullptr;
    deleteComics();
    deleteLevel();
    delete g_cursorPresenter;
    g_cursorPresenter = nullptr;
    velmara::releaseReference(g_pauseBanner);
    delete g_cursorState;
    g_cursorState = nullptr;
    deleteMenuScreens();
    delete g_tooltip;
    g_tooltip = nullptr;
    velmara::releaseReference(g_settingsMenu);
    velmara::releaseReference(g_messageBox);
    deleteScenarioEvents();
    delete g_achievementNotices;
    g_achievementNotices = nullptr;
    velmara::releaseReference(g_dialogBubble);
    deleteLevelWindows();
    // Every level and window that drew from the shared object atlases is gone.
    releaseObjectAtlases();
    velmara::releaseReference(g_loadingScreen);
    delete g_screenFade;
    g_screenFade = nullptr;
    deleteSplashShower();
    clearPathList(g_comicsList);
    clearPathList(g_levelList);
    g_selectedLevel = nullptr;
    g_selectedComics = nullptr;
    releaseRenderTarget();
    deleteStrings();
    g_usersFolder = velmara::String();
    g_settingsServices = SettingsServices{};
}

bool GameApp::shutdown()
{
    using namespace velmara;
    // 0. The run loop saved last before the frame that ended it: the level
    // still open is left as any other way leaves it, and what that hands
    // the profile is saved.
    deleteLevel();
    saveProfileFiles(false);
    // 1.
    releaseGame();
    // 2.
    video::FontCache::clear();
    // 3., 4.
    gamevideo::releaseRenderer();
    gamevideo::releaseResources();
    // 5.
    input::shutdown();
    // 6.
    sound::shutdown();
    delete g_mainWindow;
    g_mainWindow = nullptr;
    // 7. Written whether or not a value changed.
    saveIni();
    // 8.
    if (localizationPackage != nullptr) {
        filesystem::removeProvider(localizationPackage);
        delete localizationPackage;
        localizationPackage = nullptr;
    }
    if (dataPackage != nullptr) {
        filesystem::removeProvider(dataPackage);
        delete dataPackage;
        dataPackage = nullptr;
    }
    if (moduleFolder != nullptr) {
        filesystem::removeProvider(moduleFolder);
        delete moduleFolder;
        moduleFolder = nullptr;
    }
    // 9.
    sound::removeReader(wavReader);
    sound::removeReader(oggReader);
    delete wavReader;
    wavReader = nullptr;
    delete oggReader;
    oggReader = nullptr;
    // 10.
    for (int i = 4; i >= 0; --i)
        video::texturesmanager::unregisterImageReader(imageReaders[i]);
    for (int i = 4; i >= 0; --i) {
        delete imageReaders[i];
        imageReaders[i] = nullptr;
    }
    // 11.-14.
    filesystem::removeAllProviders();
    app::inifile::clear();
    app::freeLibraries();
    closeGameLog();
    return true;
}

} // namespace ruvo
