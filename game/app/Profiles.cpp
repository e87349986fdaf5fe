// The profile list and the save files under the users folder.
#include "game/app/Profiles.h"

#include "engine/app/IniFile.h"
#include "engine/core/Crc.h"
#include "engine/core/Text.h"
#include "engine/filesystem/StorageFile.h"
#include "engine/filesystem/Path.h"
#include "engine/filesystem/ReplacingFile.h"
#include "engine/filesystem/SystemFolders.h"
#include "game/app/FileList.h"
#include "game/app/GameSettings.h"
#include "game/app/SaveFailures.h"
#include "game/app/ScreenState.h"

#include <cstdio>

namespace ruvo {

namespace inifile = velmara::app::inifile;
using velmara::String;
using velmara::filesystem::StorageFile;

std::vector<Profile> g_profiles;
unsigned g_currentProfileIndex = 0;
String g_usersFolder;

namespace {

// Writes the record under a temporary name and only then puts it in the
// place of the old file. A failed save is not tried again until the
// profile changes again.
void writeProfileFile(Profile& profile, unsigned number)
{
    const String target = profileFileName(number);
    velmara::filesystem::ReplacingFile file(target);
    if (!file.open()) {
        profile.changed = false;
        reportFailedSave(target);
        return;
    }
    const bool written = profile.save(file.file());
    if (!written || !file.commit())
        reportFailedSave(target);
}

// A file that fails the check is moved aside rather than deleted, so that
// its bytes can still be recovered: it becomes "<name>.damaged", and the
// earlier damaged copies move up to ".damaged.1" and ".damaged.2"; the
// oldest beyond those is dropped.
void keepDamagedFile(const String& name)
{
    String base(name);
    base.append(".damaged");
    auto copyName = [&base](unsigned age) {
        char digits[11];
        String copy(base);
        if (age > 0) {
            copy.append(".");
            copy.append(velmara::toDecimalText(age, digits));
        }
        return copy;
    };
    velmara::filesystem::deleteFile(copyName(kDamagedCopies - 1));
    for (unsigned age = kDamagedCopies - 1; age > 0; --age)
        velmara::filesystem::moveFile(copyName(age - 1), copyName(age));
    velmara::filesystem::moveFile(name, base);
}

} // namespace

Profile* currentProfile()
{
    return profileAt(g_currentProfileIndex);
}

Profile* profileAt(unsigned index)
{
    return index < g_profiles.size() ? &g_profiles[index] : nullptr;
}

bool noProfiles()
{
    return g_profiles.empty();
}

bool addProfile()
{
    if (g_profiles.size() >= kProfileCapacity)
        return false;
    g_profiles.emplace_back();
    Profile& profile = g_profiles.back();
    profile.reset();
    ProfileSettings settings;
    settings.musicVolume = inifile::getFloat("mus_volume");
    settings.soundVolume = inifile::getFloat("snd_volume");
    settings.windowed = iniBool("scr_windowed");
    settings.gameCursor = iniBool("game_cursor");
    profile.setSettings(settings);
    return true;
}

uint16_t profileNameKey(const Profile& profile)
{
    uint8_t bytes[2 * Profile::kNameUnits];
    for (unsigned i = 0; i < Profile::kNameUnits; ++i) {
        bytes[2 * i] = uint8_t(profile.name[i]);
        bytes[2 * i + 1] = uint8_t(profile.name[i] >> 8);
    }
    return velmara::crc16Record24(bytes);
}

bool storeSettings(unsigned index)
{
    if (index >= g_profiles.size())
        return false;
    g_currentProfileIndex = index;
    const Profile& profile = g_profiles[index];
    inifile::setInt("user_profile", profileNameKey(profile));
    inifile::setFloat("mus_volume", profile.musicVolume);
    inifile::setFloat("snd_volume", profile.soundVolume);
    inifile::setBool("scr_windowed", profile.windowed);
    inifile::setBool("game_cursor", profile.gameCursor);
    applySettings();
    return true;
}

bool deleteProfile(unsigned index)
{
    if (g_profiles.size() < 2 || index >= g_profiles.size())
        return false;
    g_profiles.erase(g_profiles.begin() + index);
    const unsigned count = unsigned(g_profiles.size());
    storeSettings(g_currentProfileIndex < count ? g_currentProfileIndex : count - 1);
    velmara::filesystem::deleteFile(profileFileName(count + 1));
    saveProfileFiles(true);
    return true;
}

String profileFileName(unsigned number)
{
    char digits[11];
    String name(g_usersFolder);
    name.append("/profile_");
    name.append(velmara::toDecimalText(number, digits));
    name.append(".sav");
    return name;
}

void saveProfileFiles(bool all)
{
    for (unsigned i = 0; i < g_profiles.size(); ++i) {
        if (all || g_profiles[i].changed)
            writeProfileFile(g_profiles[i], i + 1);
    }
}

void loadProfiles()
{
    if (!velmara::filesystem::createDirectoriesOf(g_usersFolder))
        reportFailedSave(g_usersFolder);
    for (unsigned number = 1; number <= kProfileCapacity; ++number) {
        const String name = profileFileName(number);
        StorageFile file(name, nullptr);
        if (!file.openWithMode(StorageFile::kModeRead))
            continue;  // a missing file, or one we may not read: never deleted for that
        if (!Profile::checkRecord(file)) {
            file.close();
            keepDamagedFile(name);
            continue;
        }
        bool added = addProfile();
        if (added && !g_profiles.back().load(file)) {
            g_profiles.pop_back();
            added = false;
        }
        file.close();
        const unsigned count = unsigned(g_profiles.size());
        if (added && count != number)
            velmara::filesystem::moveFile(name, profileFileName(count));
    }
    if (g_profiles.empty())
        return;
    const int key = inifile::getInt("user_profile");
    for (unsigned i = 0; i < g_profiles.size(); ++i) {
        if (profileNameKey(g_profiles[i]) == key) {
            storeSettings(i);
            break;
        }
    }
}

void selectLevel(int32_t index)
{
    // The index may come from a save file; only entries of the list exist.
    if (index < 0 || uint32_t(index) >= g_levelList.count || uint32_t(index) >= FileList::kCapacity)
        return;
    g_selectedLevel = &g_levelList.entries[index];
    g_nextGameState = 8;
    if (Profile* profile = currentProfile())
        profile->setLastLevel(index);
}

void startCurrentProfileLevel()
{
    if (const Profile* profile = currentProfile())
        selectLevel(profile->lastLevel);
}

void showComicsForLevel(unsigned number)
{
    // The whole file name is compared: "01" alone would also match "lvl101.xml".
    char wanted[24];
    std::snprintf(wanted, sizeof(wanted), "lvl%02u.xml", number);
    for (uint32_t i = 0; i < g_comicsList.count && i < FileList::kCapacity; ++i) {
        if (String(velmara::filesystem::findFileName(g_comicsList.entries[i])) == wanted) {
            g_selectedComics = &g_comicsList.entries[i];
            g_nextGameState = 7;
            return;
        }
    }
}

} // namespace ruvo
