// The game's window rules, user data folder, ini file and error boxes.
#include "game/app/GameApp.h"

#include "engine/app/IniFile.h"
#include "engine/app/SingleInstance.h"
#include "engine/core/Text.h"
#include "engine/filesystem/Path.h"
#include "engine/filesystem/StorageFile.h"
#include "engine/filesystem/SystemFolders.h"
#include "engine/windowsystem/WindowSystem.h"
#include "game/app/GameSettings.h"
#include "game/app/GameWnd.h"
#include "game/app/Profiles.h"
#include "game/app/SaveFailures.h"
#include "game/app/StringTable.h"
#include "game/level/Level.h"
#include "platform/system/Files.h"
#include "platform/system/Handle.h"
#include "platform/system/SignalSafe.h"
#include "platform/window/Display.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"
#include "platform/window/WindowClass.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ruvo {

namespace {

constexpr const char* kDataFolder = "PemdalEntertainment/BriskoInteractive/ruvo/";
constexpr const char* kCrashLogName = "ruvogame_crashlog.txt";
constexpr const char* kLockFileName = "ruvogame.lock";
constexpr const char kCrashLogHeader[] = "CallStack functions:\r\n\r\n";
constexpr uint32_t kWindowedNativeStyle = 0x06CB0000;
constexpr platform::UINT kErrorBoxStyle = 0x42030;  // exclamation, topmost, task-modal

platform::RECT workArea()
{
    platform::RECT area{0, 0, 0, 0};
    platform::SystemParametersInfoW(platform::SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

GameApp::WindowSize placeFor(bool windowed, const GameApp::WindowSize& size)
{
    if (!windowed)
        return GameApp::WindowSize{0, 0};
    platform::RECT area = workArea();
    return GameApp::WindowSize{area.left + (area.right - area.left - size.width) / 2,
                               area.top + (area.bottom - area.top - size.height) / 2};
}

// The localised text while the game runs and the table holds the key,
// else the English text.
velmara::String boxText(const char* key, const char* english)
{
    if (g_running && g_strings != nullptr && g_strings->table.find(key) != nullptr)
        return g_strings->localize(key);
    return velmara::String(english);
}

void showErrorBox(const velmara::String& text, const velmara::String& title)
{
    char16_t wideText[1024];
    char16_t wideTitle[256];
    velmara::utf8ToWide(wideText, 1024, text);
    velmara::utf8ToWide(wideTitle, 256, title);
    platform::MessageBoxW(platform::GetActiveWindow(), wideText, wideTitle, kErrorBoxStyle);
}

// The box of a package the game cannot start with, the file's name in
// place of the text's first "%FILENAME%".
void showPackageError(const char* textKey, const char* english, const char* fileName)
{
    velmara::String title = boxText("app_error", "Ruvo game error.");
    velmara::String text = boxText(textKey, english);
    int at = text.find("%FILENAME%");
    if (at >= 0)
        text.replace(static_cast<unsigned>(at), 10, fileName != nullptr ? fileName : "");
    showErrorBox(text, title);
}

// The user data folder into a fixed buffer of size bytes, without touching
// the heap (the crash handler uses it). Returns its length.
unsigned userDataPathInto(char* buffer, unsigned size)
{
    buffer[0] = 0;
    unsigned length = 0;
    char16_t folder[260];
    if (velmara::filesystem::getCurrentDirectory(folder)) {
        velmara::wideToUtf8(buffer, size, folder);
        length = static_cast<unsigned>(std::strlen(buffer));
        for (unsigned i = 0; i < length; ++i) {
            if (buffer[i] == '\\')
                buffer[i] = '/';
        }
        if (length >= 2 && buffer[1] == ':' && buffer[0] >= 'a' && buffer[0] <= 'z')
            buffer[0] = static_cast<char>(buffer[0] - 'a' + 'A');
        if (length > 0 && buffer[length - 1] != '/' && length + 1 < size) {
            buffer[length++] = '/';
            buffer[length] = 0;
        }
    }
    unsigned add = static_cast<unsigned>(std::strlen(kDataFolder));
    if (length + add >= size)
        return length;
    std::memcpy(buffer + length, kDataFolder, add + 1);
    return length + add;
}

// The crash log's folder and path, found while the game starts: at the
// crash the heap and the folder queries may be what broke.
char g_crashLogFolder[800];
char g_crashLogPath[800];

void prepareCrashLogPath()
{
    unsigned length = userDataPathInto(g_crashLogFolder, sizeof(g_crashLogFolder));
    unsigned nameLength = static_cast<unsigned>(std::strlen(kCrashLogName));
    // A path that does not fit is not written: the box still comes.
    g_crashLogPath[0] = 0;
    if (length + nameLength < sizeof(g_crashLogPath)) {
        std::memcpy(g_crashLogPath, g_crashLogFolder, length);
        std::memcpy(g_crashLogPath + length, kCrashLogName, nameLength + 1);
    }
}

// boxText for the crash handler: the stored text itself, no copy on the heap.
const char* crashBoxText(const char* key, const char* english)
{
    if (!g_running || g_strings == nullptr)
        return english;
    const velmara::NameTable::Node* node = g_strings->table.find(key);
    if (node == nullptr || node->value == nullptr)
        return english;
    return static_cast<const velmara::NameTable::TextRecord*>(node->value)->text.c_str();
}

} // namespace

const char* GameApp::s_instanceName = "ruvo";

GameApp::GameApp()
    : velmara::windowsystem::Application(&GameApp::writeCrashLog), dataPackage(nullptr),
      localizationPackage(nullptr), moduleFolder(nullptr), lastFrameTime(0), imageReaders{}, oggReader(nullptr),
      wavReader(nullptr), instanceMutex(nullptr), otherInstancePid(0), userDataLock(nullptr)
{
    velmara::app::SingleInstance guard = velmara::app::ensureSingleInstance(velmara::String(s_instanceName));
    instanceMutex = guard.mutex;
    otherInstancePid = guard.otherPid;
    prepareCrashLogPath();
}

GameApp::~GameApp()
{
    if (instanceMutex != nullptr) {
        platform::CloseHandle(instanceMutex);
        instanceMutex = nullptr;
    }
    if (userDataLock != nullptr) {
        platform::CloseHandle(userDataLock);
        userDataLock = nullptr;
    }
}

bool GameApp::lockUserDataFolder()
{
    const velmara::String folder = getUserDataPath();
    const velmara::app::FolderLock lock = velmara::app::lockFolder(folder, kLockFileName);
    userDataLock = lock.file;
    if (!lock.busy)
        return true;
    char holder[32] = "";
    if (lock.holderPid != 0)
        std::snprintf(holder, sizeof(holder), " (process %u)", static_cast<unsigned>(lock.holderPid));
    velmara::String text("The game is already running in another session");
    text.append(holder);
    text.append(" with the saved games in ");
    text.append(folder);
    text.append(". Close it before playing here.");
    showErrorBox(text, boxText("app_error", "Ruvo game error."));
    return false;
}

GameApp::WindowSize GameApp::fitWindowed(int32_t width, int32_t height, int32_t frameWidth, int32_t frameHeight)
{
    WindowSize client{g_designWidth, g_designHeight};
    if (width < g_designWidth || height < g_designHeight) {
        if (width < g_designWidth && height >= g_designHeight)
            height = g_designHeight;
        int32_t w = static_cast<int32_t>(static_cast<int64_t>(g_designWidth) * height / g_designHeight);
        w = (width < w ? width : w) & ~1;
        int32_t h = static_cast<int32_t>(static_cast<int64_t>(g_designHeight) * w / g_designWidth);
        h = (height < h ? height : h) & ~1;
        client = WindowSize{w, h};
    }
    return WindowSize{client.width + frameWidth, client.height + frameHeight};
}

GameApp::WindowSize GameApp::computeWindowSize(bool windowed)
{
    if (!windowed) {
        velmara::windowsystem::ScreenSize monitor = velmara::windowsystem::getPrimaryMonitorSize();
        if (monitor.width == 0 && monitor.height == 0) {
            velmara::windowsystem::DisplayMode mode = velmara::windowsystem::getDisplayMode();
            return WindowSize{static_cast<int32_t>(mode.width), static_cast<int32_t>(mode.height)};
        }
        return WindowSize{monitor.width, monitor.height};
    }
    platform::RECT area = workArea();
    velmara::windowsystem::ScreenSize frame = velmara::windowsystem::getWindowFrameSize(true);
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    platform::RECT adjusted{0, 0, 200, 200};
    if (platform::AdjustWindowRectEx(&adjusted, kWindowedNativeStyle, platform::FALSE, 0)) {
        frameWidth = adjusted.right - adjusted.left - 200;
        frameHeight = adjusted.bottom - adjusted.top - 200;
    }
    return fitWindowed(area.right - area.left - frame.width, area.bottom - area.top - frame.height, frameWidth,
                       frameHeight);
}

bool GameApp::createMainWindow(bool windowed)
{
    if (g_mainWindow == nullptr)
        return false;
    WindowSize size = computeWindowSize(windowed);
    WindowSize place = placeFor(windowed, size);
    // MainWindow::create finds the class and creates the window; without
    // either the object keeps no window and the video start fails later.
    return g_mainWindow->create(velmara::String(), windowed ? kWindowedStyle : kFullScreenStyle, place.width,
                                place.height, size.width, size.height, nullptr, 0, nullptr);
}

void GameApp::applyWindowMode(bool windowed)
{
    if (g_mainWindow == nullptr)
        return;
    g_mainWindow->setStyle(windowed ? kWindowedStyle : kFullScreenStyle);
    WindowSize size = computeWindowSize(windowed);
    WindowSize place = placeFor(windowed, size);
    platform::MoveWindow(g_mainWindow->window, place.width, place.height, size.width, size.height, platform::TRUE);
    velmara::windowsystem::setWindowIcon(g_mainWindow->window);
}

void GameApp::showMainWindow()
{
    if (g_mainWindow == nullptr)
        return;
    velmara::windowsystem::setWindowIcon(g_mainWindow->window);
    platform::ShowWindow(g_mainWindow->window, platform::SW_SHOWNORMAL);
}

velmara::String GameApp::getUserDataPath()
{
    char buffer[800];
    userDataPathInto(buffer, sizeof(buffer));
    return velmara::String(buffer);
}

bool GameApp::saveIni()
{
    const velmara::String path = iniPath();
    velmara::filesystem::StorageFile file(path, nullptr);
    bool saved = velmara::app::inifile::save(&file);
    file.close();
    if (!saved)
        reportFailedSave(path);
    return saved;
}

void GameApp::showFileNotFound(const char* fileName)
{
    showPackageError("file_notfound", "'%FILENAME%' is not found. Please reinstall the application.", fileName);
}

void GameApp::showFileDamaged(const char* fileName)
{
    showPackageError("file_damaged", "'%FILENAME%' is damaged. Please reinstall the application.", fileName);
}

void GameApp::endOnDamagedPackage(const char* fileName)
{
    // A won level is the player's however the game ends behind its
    // results: its record is handed over and saved, as quitting there
    // would, before the box and the end.
    if (g_level != nullptr && g_level->state >= kLevelCompletionImage) {
        storeLevelStatistics();
        saveProfileFiles(false);
    }
    showFileDamaged(fileName);
    std::_Exit(1);
}

void GameApp::writeCrashLog(const char* stackText)
{
    // This runs inside the crash signal's handler: fixed buffers and plain
    // system calls only, and the box comes from a process of its own, as
    // the heap or the display connection may be what the crash broke.
    // The log comes first: the texts are looked up in the string table on
    // the heap, which may be what the crash broke.
    bool isGame = dynamic_cast<GameApp*>(velmara::app::CoreApplication::s_instance) != nullptr;
    bool written = false;
    if (isGame && g_crashLogPath[0] != 0) {
        platform::createFoldersSignalSafe(g_crashLogFolder);
        const char* parts[] = {kCrashLogHeader, stackText != nullptr ? stackText : ""};
        written = platform::writeFileSignalSafe(g_crashLogPath, parts, 2);
    }
    const char* title = crashBoxText("app_error", "Ruvo game error.");
    const char* text = crashBoxText("game_error_text", "Application Exit Error! Please contact the technical support");
    // Standard error names the log, for when no box can be shown.
    const char* report[] = {title, ": ", text, "\n", written ? "The crash log is " : "No crash log could be written to ",
                            g_crashLogPath, "\n"};
    platform::writeStandardErrorSignalSafe(report, isGame ? 7 : 4);
    platform::spawnMessageBox(title, text, kErrorBoxStyle);
}

} // namespace ruvo
