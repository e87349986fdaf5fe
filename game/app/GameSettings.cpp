// Bringing the ini settings into the running game, and the file lists.
#include "game/app/GameSettings.h"

#include "engine/app/IniFile.h"
#include "engine/core/Math.h"
#include "engine/core/Text.h"
#include "engine/filesystem/File.h"
#include "engine/filesystem/IProvider.h"
#include "engine/filesystem/Path.h"
#include "engine/filesystem/Providers.h"
#include "engine/filesystem/ReplacingFile.h"
#include "engine/filesystem/StorageFile.h"
#include "engine/filesystem/SystemFolders.h"
#include "engine/sound/GroupVolumes.h"
#include "engine/windowsystem/WindowSystem.h"
#include "game/app/GameApp.h"
#include "game/app/GameWnd.h"
#include "game/app/Profiles.h"

#include <strings.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
// The ini's change count recorded by the last save attempt; saveChangedIni compares it with the
// current count only while g_iniSaveFailed is set.
uint32_t g_iniChangesAtFailure = 0;

// How readsAs checks a value: a Flag must be "true" or "false" in any letter case, and a Volume
// must parse completely as a finite number within float range.
enum class IniKind { Flag, Volume };

// A key, its kind and its default text. setIniDefaults writes the text, and loadIni writes it
// again over a value that does not read as its kind. stillTakenAsDefault compares the text
// literally, so "0.75" and "0.750000" count as different values.
struct IniDefault {
    const char* key;
    IniKind kind;
    const char* text;
};

// In the order they are set; the volumes as "%f" prints 0.75 and 0.45f.
constexpr IniDefault kIniDefaults[] = {
    {"game_cursor", IniKind::Flag, "true"},   {"snd_volume", IniKind::Volume, "0.750000"},
    {"scr_windowed", IniKind::Flag, "false"}, {"mus_volume", IniKind::Volume, "0.450000"},
    {"scr_vsync", IniKind::Flag, "true"},
};
// Indexes g_takenAsDefault in step with kIniDefaults.
constexpr unsigned kIniDefaultCount = sizeof(kIniDefaults) / sizeof(kIniDefaults[0]);

// The keys whose value in the file did not read as their kind and run at
// their default: the player's save keeps its own value of them until the
// key is given another value.
bool g_takenAsDefault[kIniDefaultCount] = {};

// For a number, strtod must consume at least one character (end != text) and the whole string
// (*end == 0). So "", "0.5x", "inf" and "1e40" (above FLT_MAX) all fail, while " 0.5" and "5"
// pass.
bool readsAs(IniKind kind, const char* text)
{
    if (kind == IniKind::Flag)
        return strcasecmp(text, "true") == 0 || strcasecmp(text, "false") == 0;
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    return end != text && *end == 0 && std::isfinite(number) && std::fabs(number) <= FLT_MAX;
}

// Null when the key has no node; otherwise the text stored in its entry.
const char* iniText(const char* key)
{
    const velmara::app::inifile::Node* node = velmara::app::inifile::findValue(key);
    return node ? static_cast<const velmara::app::inifile::Entry*>(node->value)->value.c_str() : nullptr;
}

// Whether the key still runs at the default it was given at the start.
bool stillTakenAsDefault(const char* key)
{
    // A linear search by key; a key not in the table returns false. Once the stored text differs
    // from the default, the flag clears and only loadIni sets it again. Example: the file held
    // "abc" for snd_volume, so loadIni stored "0.750000" and set the flag. The player then sets
    // "0.500000", strcmp differs, and the profile takes the new volume from then on.
    for (unsigned i = 0; i < kIniDefaultCount; ++i) {
        if (std::strcmp(kIniDefaults[i].key, key) != 0)
            continue;
        const char* text = iniText(key);
        if (g_takenAsDefault[i] && (text == nullptr || std::strcmp(text, kIniDefaults[i].text) != 0))
            g_takenAsDefault[i] = false;
        return g_takenAsDefault[i];
    }
    return false;
}

// Tries each number below kCapacity in the pattern, e.g. n = 3 gives "levels/lvl03.xml". The
// providers are asked in order and the first that finds the file supplies the stored path. Missing
// numbers are skipped without ending the scan, so the list stays packed in ascending order, and
// the scan stops early once the list is full.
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

// Every table entry is written, so running this before loadIni leaves a key that is absent from
// the file at its default.
void setIniDefaults()
{
    for (const IniDefault& setting : kIniDefaults)
        velmara::app::inifile::setValue(setting.key, setting.text);
}

velmara::String iniPath()
{
    velmara::String path = GameApp::getUserDataPath();
    path.append("ruvogame.ini");
    return path;
}

void loadIni()
{
    namespace inifile = velmara::app::inifile;
    // The file is closed before the checks below, which work only on the values already loaded.
    const velmara::String path = iniPath();
    velmara::filesystem::ReplacingFile::removeLeftover(path);
    velmara::filesystem::StorageFile file(path, nullptr);
    inifile::load(&file);
    file.close();
    // A key missing from the file keeps its default and is not flagged. Example: scr_vsync = "yes"
    // is neither "true" nor "false", so it is flagged and set back to "true".
    for (unsigned i = 0; i < kIniDefaultCount; ++i) {
        const char* text = iniText(kIniDefaults[i].key);
        g_takenAsDefault[i] = text != nullptr && !readsAs(kIniDefaults[i].kind, text);
        if (g_takenAsDefault[i])
            inifile::setValue(kIniDefaults[i].key, kIniDefaults[i].text);
    }
}

bool iniBool(const char* key)
{
    const char* text = iniText(key);
    return text != nullptr && strcasecmp(text, "true") == 0;
}

void saveChangedIni()
{
    namespace inifile = velmara::app::inifile;
    // Nothing is written while the ini reports no unsaved change.
    if (!inifile::g_dirty)
        return;
    // Example: a save fails at change count 12. Every later frame with count 12 returns here; a
    // setting change that makes it 13 tries again.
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
    // The volumes go through clampUnit into group 0 (music) and group 1 (sound).
    float musicVolume = inifile::getFloat("mus_volume");
    float soundVolume = inifile::getFloat("snd_volume");
    velmara::sound::g_groupVolumes[0] = clampUnit(musicVolume);
    velmara::sound::g_groupVolumes[1] = clampUnit(soundVolume);

    bool windowed = iniBool("scr_windowed");
    // A window whose computed height would be under 600 is refused. The "false" is stored so the
    // refusal persists, and the warning opens only when a message box service is installed.
    if (windowed && GameApp::computeWindowSize(true).height < 600) {
        windowed = false;
        inifile::setValue("scr_windowed", "false");
        if (g_settingsServices.openWarning != nullptr)
            g_settingsServices.openWarning("wnd_warning_hndl", "wnd_cant_set_window_mode_text");
    }

    // Only a change from the current mode is applied. Keeping g_keptWindowed up to date stops the
    // same switch from repeating on every call when no video module answers. The order is mode,
    // back buffer at the new client size, focus, then the render target check.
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

    // The system cursor is shown only without the game cursor. With the game cursor on, the
    // window's cursor is blanked so that only the presenter's cursor is visible.
    bool gameCursor = iniBool("game_cursor");
    if (g_settingsServices.setSystemCursor != nullptr)
        g_settingsServices.setSystemCursor(!gameCursor);
    if (gameCursor && g_mainWindow != nullptr)
        velmara::windowsystem::setCursor(velmara::windowsystem::CURSOR_BLANK, g_mainWindow);

    // Each profile setting keeps its own stored value while its key still runs at the load-time
    // default, so a value that was unreadable in the file never overwrites the player's choice.
    if (!g_profiles.empty()) {
        if (Profile* profile = currentProfile()) {
            const ProfileSettings own = profile->settings();
            ProfileSettings settings;
            // Kept in range: the profile stores volumes as 16-bit fractions.
            settings.musicVolume = stillTakenAsDefault("mus_volume") ? own.musicVolume : clampUnit(musicVolume);
            settings.soundVolume = stillTakenAsDefault("snd_volume") ? own.soundVolume : clampUnit(soundVolume);
            settings.windowed = stillTakenAsDefault("scr_windowed") ? own.windowed : windowed;
            settings.gameCursor = stillTakenAsDefault("game_cursor") ? own.gameCursor : gameCursor;
            profile->setSettings(settings);
        }
    }
}

// Bounded by both count and capacity; each used entry is reset to an empty string.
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

// The log opens lazily with "wt", which truncates an earlier game.log. A failed open returns and
// is tried again on the next call. A null text only flushes, and every call flushes so written
// lines reach the file at once.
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
    // Resetting to null makes a later writeGameLog reopen the file, truncating it again.
    if (g_gameLog != nullptr) {
        std::fclose(g_gameLog);
        g_gameLog = nullptr;
    }
}

} // namespace ruvo
