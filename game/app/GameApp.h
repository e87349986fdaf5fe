// The game's application object on the engine's windowed application: the
// start-up and shutdown of every service, the game step with its screen
// state machine, the window rules, the user data folder, the ini file and
// the error boxes.
#pragma once

#include "engine/core/String.h"
#include "engine/ui/Geometry.h"
#include "engine/windowsystem/Application.h"
#include "engine/windowsystem/WindowSystem.h"
#include "platform/system/SystemTypes.h"

#include <cstdint>

namespace velmara::filesystem {
class PackageProvider;
class StorageProvider;
} // namespace velmara::filesystem
namespace velmara::video {
class IImageReader;
}
namespace velmara::sound {
class ISoundReader;
}

namespace ruvo {

class GameWnd;

class GameApp : public velmara::windowsystem::Application {
public:
    struct WindowSize {
        int32_t width;
        int32_t height;
    };

    // The crash handler is writeCrashLog; the single-instance guard runs
    // here, before anything else of the game.
    GameApp();
    ~GameApp() override;

    bool init() override;
    bool frame() override;
    bool shutdown() override;

    // The game half of init and of shutdown.
    void initGame(const velmara::String& userDataFolder);
    void releaseGame();

    // One frame of the game; seconds are clamped to 0.04.
    void step(float seconds);
    void update(float seconds);
    void draw();

    // The outer size the window should have in that mode.
    static WindowSize computeWindowSize(bool windowed);
    // The windowed outer size for a work area of that size (less the frame
    // already) and what the frame adds.
    static WindowSize fitWindowed(int32_t workWidth, int32_t workHeight, int32_t frameWidth, int32_t frameHeight);
    static bool createMainWindow(bool windowed);
    static void applyWindowMode(bool windowed);
    static void showMainWindow();

    static velmara::String getUserDataPath();
    static bool saveIni();
    static void showFileNotFound(const char* fileName);
    // A package whose index or entries reach past its end, or one of whose
    // entries does not unpack to its size.
    static void showFileDamaged(const char* fileName);
    // An entry of a running game's package found damaged as it is read:
    // the damaged-file box, then the game ends as a failure at once, with
    // nothing saved over what was there from data that may be wrong.
    static void endOnDamagedPackage(const char* fileName);
    // The crash handler: writes "ruvogame_crashlog.txt" to the user data
    // folder and tells the user. Runs inside the crash signal handler.
    static void writeCrashLog(const char* stackText);

    // The screen states' building blocks.
    static float loadLevel();
    static void createLevelWindows();
    static void deleteLevelWindows();
    static void createMenuScreens();
    static void deleteMenuScreens();
    static void startComics();
    static void deleteComics();
    // Hands a won level's record to the profile (storeLevelStatistics),
    // then lets the level go.
    static void deleteLevel();
    static void openMapOrCeremonialArea();
    // Hands the won level's statistics record to the current profile, once
    // per level: the counters are added, higher coins become the level's
    // value. Saved with the changed profiles at the end of the frame.
    static void storeLevelStatistics();
    static void quit();
    static int32_t menuProfileIndex();
    // The loading screen's text for the current profile's level; progress 0.
    static void setLoadingText();

    // The off-screen target every screen draws into.
    static void createRenderTarget();
    static void checkRenderTarget();
    static void releaseRenderTarget();
    // Its width for a source of that size; the height is always 768.
    static int32_t renderTargetWidthFor(int32_t sourceWidth, int32_t sourceHeight);

    static void handleLevelInput(float seconds);
    static void updateCursor(float seconds);
    // The cursor in pixels of the off-screen target, which every screen is
    // drawn into; (INT_MIN, INT_MIN) while it is outside the window.
    static velmara::ui::Point cursorTargetPoint();
    static void handleWindowModeKey();

    // The name the single-instance guard looks for ("ruvo"); test programs
    // running side by side each use their own.
    static const char* s_instanceName;
    // Where init reads the desktop mode; tests put a fake display here.
    using DisplayModeQuery = velmara::windowsystem::DisplayMode (*)();
    static DisplayModeQuery s_displayModeQuery;
    // Where init finds the executable's folder; tests put their own here.
    using ModuleFolderQuery = velmara::String (*)();
    static ModuleFolderQuery s_moduleFolderQuery;

    velmara::filesystem::PackageProvider* dataPackage;
    velmara::filesystem::PackageProvider* localizationPackage;
    velmara::filesystem::StorageProvider* moduleFolder;
    uint32_t lastFrameTime;
    velmara::video::IImageReader* imageReaders[5];  // DDS, WEBP, JPG, PNG, TGA
    velmara::sound::ISoundReader* oggReader;
    velmara::sound::ISoundReader* wavReader;
    platform::HANDLE instanceMutex;  // null when another instance runs
    uint32_t otherInstancePid;
    platform::HANDLE userDataLock;  // the lock of the user data folder; null when not held

private:
    // Takes the lock of the user data folder (see velmara::app::lockFolder).
    // False, with the error box shown, when another instance holds it: one
    // the single-instance guard cannot see, as it runs in another session.
    bool lockUserDataFolder();
    void switchState();
    void drawLevelScene();
    bool registerProviders();
};

} // namespace ruvo
