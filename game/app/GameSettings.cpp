// Bringing the ini settings into the running game, and the file lists.
#include "game/app/GameSettings.h"

#include "engine/app/IniFile.h"
#include "engine/core/Math.h"
#include "engine/core/Text.h"
#include "engine/filesystem/File.h"
#include "engine/filesystem/IProvider.h"
#include "engine/filesystem/Path.h"
#include "engine/filesystem/Providers.h"
#include "engine/sound/GroupVolumes.h"
#include "engine/windowsystem/WindowSystem.h"
#include "game/app/GameApp.h"
#include "game/app/GameWnd.h"
#include "game/app/Profiles.h"

#include <strings.h>

#include <cstdio>

namespace ruvo {

using velmara::math::clampUnit;

bool g_running = false;
SettingsServices g_settingsServices;
std::FILE* g_gameLog = nullptr;

namespace {

// The windowed flag while no video module answers for it.
bool g_keptWindowed = false;
// The ini's change count when its last save failed; no save is tried until
// it moves on.
bool g_iniSaveFailed = false;
uint32_t g_iniChangesAtFailure = 0;

void loadPathList(FileList& list, const char* pattern)
{
    clearPathList(list);
    for (unsigned n = 0; n < FileList::kCapacity && list.count < FileList::kCapacity; ++n) {
        char name[64];
        std::snprintf(name, sizeof(name), pattern, n);
        velmara::String path(name);
        velmara::filesystem::normalizePath(path);
        for (unsigned i = 0; i < velmara::filesystem::g_providerCount; ++i) {
            velmara::filesystem::IProvider* provider = velmara::filesystem::g_providers[i];
            if (provider == nullptr)
                continue;
            if (velmara::filesystem::File* file = provider->find(path)) {
                list.entries[list.count++] = file->path();
                break;
            }
        }
    }
}

} // namespace

void setIniDefaults()
{
    using namespace velmara::app;
    inifile::setValue("game_cursor", "true");
    inifile::setFloat("snd_volume", 0.75f);
    inifile::setValue("scr_windowed", "false");
    inifile::setFloat("mus_volume", 0.45f);
    inifile::setValue("scr_vsync", "true");
}

bool iniBool(const char* key)
{
    velmara::app::inifile::Node* node = velmara::app::inifile::findValue(key);
    if (node == nullptr)
        return false;
    const auto* entry = static_cast<const velmara::app::inifile::Entry*>(node->value);
    return entry != nullptr && strcasecmp(entry->value.c_str(), "true") == 0;
}

void saveChangedIni()
{
    namespace inifile = velmara::app::inifile;
    if (!inifile::g_dirty)
        return;
    if (g_iniSaveFailed && inifile::g_changeCount == g_iniChangesAtFailure)
        return;
    g_iniSaveFailed = !GameApp::saveIni();
    g_iniChangesAtFailure = inifile::g_changeCount;
}

bool isVideoWindowed()
{
    if (g_settingsServices.videoWindowed != nullptr)
        return g_settingsServices.videoWindowed();
    return g_keptWindowed;
}

void applySettings()
{
    using namespace velmara::app;
    float musicVolume = inifile::getFloat("mus_volume");
    float soundVolume = inifile::getFloat("snd_volume");
    velmara::sound::g_groupVolumes[0] = clampUnit(musicVolume);
    velmara::sound::g_groupVolumes[1] = clampUnit(soundVolume);

    bool windowed = iniBool("scr_windowed");
    if (windowed && GameApp::computeWindowSize(true).height < 600) {
        windowed = false;
        inifile::setValue("scr_windowed", "false");
        if (g_settingsServices.openWarning != nullptr)
            g_settingsServices.openWarning("wnd_warning_hndl", "wnd_cant_set_window_mode_text");
    }

    if (windowed != isVideoWindowed()) {
        GameApp::applyWindowMode(windowed);
        g_keptWindowed = windowed;
        if (g_settingsServices.setBackBufferSize != nullptr && g_mainWindow != nullptr)
            g_settingsServices.setBackBufferSize(static_cast<int32_t>(g_mainWindow->clientSize.width),
                                                 static_cast<int32_t>(g_mainWindow->clientSize.height), windowed);
        if (g_mainWindow != nullptr)
            velmara::windowsystem::setFocus(g_mainWindow);
        if (g_settingsServices.checkRenderTarget != nullptr)
            g_settingsServices.checkRenderTarget();
    }

    bool gameCursor = iniBool("game_cursor");
    if (g_settingsServices.setSystemCursor != nullptr)
        g_settingsServices.setSystemCursor(!gameCursor);
    if (gameCursor && g_mainWindow != nullptr)
        velmara::windowsystem::setCursor(velmara::windowsystem::CURSOR_BLANK, g_mainWindow);

    if (!g_profiles.empty()) {
        if (Profile* profile = currentProfile()) {
            ProfileSettings settings;
            // Kept in range: the profile stores volumes as 16-bit fractions.
            settings.musicVolume = clampUnit(musicVolume);
            settings.soundVolume = clampUnit(soundVolume);
            settings.windowed = windowed;
            settings.gameCursor = gameCursor;
            profile->setSettings(settings);
        }
    }
}

void clearPathList(FileList& list)
{
    for (unsigned i = 0; i < list.count && i < FileList::kCapacity; ++i)
        list.entries[i] = velmara::String();
    list.count = 0;
}

void loadLevelList()
{
    loadPathList(g_levelList, "levels/lvl%02u.xml");
}

void loadComicsList()
{
    loadPathList(g_comicsList, "comics/lvl%02u.xml");
}

void writeGameLog(const char* text)
{
    if (g_gameLog == nullptr) {
        g_gameLog = std::fopen("game.log", "wt");
        if (g_gameLog == nullptr)
            return;
    }
    if (text != nullptr)
        std::fputs(text, g_gameLog);
    std::fflush(g_gameLog);
}

void closeGameLog()
{
    if (g_gameLog != nullptr) {
        std::fclose(g_gameLog);
        g_gameLog = nullptr;
    }
}

} // namespace ruvo
