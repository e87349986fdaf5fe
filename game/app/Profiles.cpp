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
#include "game/app/ProfileJournal.h"
#include "game/app/SaveFailures.h"
#include "game/app/ScreenState.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace ruvo {

namespace inifile = velmara::app::inifile;
using velmara::String;
using velmara::filesystem::StorageFile;

std::vector<Profile> g_profiles;
unsigned g_currentProfileIndex = 0;
String g_usersFolder;

namespace {

// Set while the save files do not hold the list as it stands in memory: a
// change of the whole list that could not be finished on the disk. One
// profile written under its new number beside others still under their
// old ones would show up twice, so until the change is finished every save
// writes the whole list again.
bool g_listUnsaved = false;

// The save file numbers, from 1, whose file the start neither loaded nor
// could set aside: no profile is written there and no change of the list
// removes it, so the profiles take the other numbers.
bool g_held[kProfileCapacity + 1] = {};

// A profile has a save file once it has a name: a record without one is
// refused by the next start. Only the newest profile, still being named,
// is without.
bool hasName(const Profile& profile)
{
    return profile.name[0] != 0;
}

bool numberTaken(unsigned number)
{
    for (const Profile& profile : g_profiles) {
        if (profile.fileNumber == number)
            return true;
    }
    return false;
}

// Writes the record under a temporary name and only then puts it in the
// place of its file, the one it was loaded from or given; a profile new
// on the disk takes the lowest number free. A failed save is not tried
// again until the profile changes again.
bool writeProfileFile(Profile& profile)
{
    for (unsigned number = 1; profile.fileNumber == 0 && number <= kProfileCapacity; ++number) {
        if (!g_held[number] && !numberTaken(number))
            profile.fileNumber = uint8_t(number);
    }
    if (profile.fileNumber == 0) {
        profile.changed = false;
        reportFailedSave(g_usersFolder);
        return false;
    }
    const String target = profileFileName(profile.fileNumber);
    velmara::filesystem::ReplacingFile file(target);
    if (!file.open()) {
        profile.changed = false;
        reportFailedSave(target);
        return false;
    }
    const bool written = profile.save(file.file()) && file.commit();
    if (!written)
        reportFailedSave(target);
    return written;
}

// True when no save file of that number is left, and that is on the disk.
bool removeProfileFile(unsigned number)
{
    const String name = profileFileName(number);
    if (velmara::filesystem::deleteFileThrough(name))
        return true;
    reportFailedSave(name);
    return false;
}

// The whole list as one change: the journal of the new list first, then
// every save file under its number, the numbers in list order leaving out
// the held ones, and no file under any other number but those, then the
// journal goes. Cut off before the journal is in place, the files are as
// they were; after, the next start finishes the change from the journal.
// Each step is on the disk before the next is taken, so that after a power
// loss no file the change removed, nor the journal, comes back to stand
// beside (or, the journal, to override) saves made after it.
void saveProfileList()
{
    std::vector<Profile*> named;
    for (Profile& profile : g_profiles) {
        if (hasName(profile))
            named.push_back(&profile);
        profile.changed = false;
        profile.fileNumber = 0;
    }
    g_listUnsaved = true;
    if (!ProfileJournal::write(std::vector<const Profile*>(named.begin(), named.end()))) {
        reportFailedSave(ProfileJournal::fileName());
        return;
    }
    bool done = true;
    unsigned number = 0;
    for (Profile* profile : named) {
        do
            ++number;
        while (number <= kProfileCapacity && g_held[number]);
        if (number <= kProfileCapacity)
            profile->fileNumber = uint8_t(number);
        done = writeProfileFile(*profile) && done;
    }
    for (number = 1; number <= kProfileCapacity; ++number) {
        if (!g_held[number] && !numberTaken(number))
            done = removeProfileFile(number) && done;
    }
    if (!done)
        return;
    if (ProfileJournal::remove())
        g_listUnsaved = false;
    else
        reportFailedSave(ProfileJournal::fileName());
}

// The name a file set aside takes: "<name><kind>", then "<name><kind>.1"
// and so on by age.
String asideName(const String& name, const char* kind, unsigned age)
{
    char digits[11];
    String aside(name);
    aside.append(kind);
    if (age > 0) {
        aside.append(".");
        aside.append(velmara::toDecimalText(age, digits));
    }
    return aside;
}

// A file that fails the check is moved aside rather than deleted, so that
// its bytes can still be recovered: it becomes "<name>.damaged", and the
// earlier damaged copies move up to ".damaged.1" and ".damaged.2"; the
// oldest beyond those is dropped. The name it now has, or an empty text
// when it could not be moved.
String keepDamagedFile(const String& name)
{
    velmara::filesystem::deleteFile(asideName(name, ".damaged", kDamagedCopies - 1));
    for (unsigned age = kDamagedCopies - 1; age > 0; --age)
        velmara::filesystem::moveFile(asideName(name, ".damaged", age - 1), asideName(name, ".damaged", age));
    const String aside = asideName(name, ".damaged", 0);
    return velmara::filesystem::moveFileThrough(name, aside, true) ? aside : String();
}

// How many save files that could not be read are kept aside, each under a
// name of its own.
constexpr unsigned kUnreadableCopies = 10;

// A save file that is there but cannot be read (another program holds it,
// or the user may not read it) may still hold a profile, so nothing may
// write over it: neither the closing up of the numbers nor a later save
// under its number. It moves to the first free one of "<name>.unreadable",
// ".unreadable.1" and so on, never replacing one, and the name it now has
// is returned; when all of them are taken, or it cannot be moved, it stays
// where it is, and the name is empty.
String keepUnreadableFile(const String& name)
{
    for (unsigned age = 0; age < kUnreadableCopies; ++age) {
        const String aside = asideName(name, ".unreadable", age);
        if (!velmara::filesystem::pathExists(aside))
            return velmara::filesystem::moveFileThrough(name, aside, false) ? aside : String();
    }
    return String();
}

// True when one of the first count profiles of the list has that name.
// The names of a list differ, so a second file of one name is a copy: a
// change of the list cut off half way leaves a profile moved to a lower
// number also under its old one, the lower being the copy written last.
bool nameInList(const char16_t* name, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const char16_t* other = g_profiles[i].name;
        unsigned unit = 0;
        while (unit < Profile::kNameUnits && other[unit] == name[unit] && name[unit] != 0)
            ++unit;
        if (unit == Profile::kNameUnits || other[unit] == name[unit])
            return true;
    }
    return false;
}

// Each save file 1..5 in turn into the list, moving those that fail the
// check, cannot be read or hold a profile already read aside and closing
// up the numbers behind them. A profile lost so is told; a file left where
// it stands is held.
void loadProfileFiles()
{
    for (unsigned number = 1; number <= kProfileCapacity; ++number) {
        const String name = profileFileName(number);
        StorageFile file(name, nullptr);
        if (!file.openWithMode(StorageFile::kModeRead)) {
            if (velmara::filesystem::pathExists(name))
                reportLostProfile(name, keepUnreadableFile(name), nullptr);
            continue;
        }
        if (!Profile::checkRecord(file)) {
            char16_t shown[Profile::kNameUnits];
            const bool named = Profile::readName(file, shown);
            file.close();
            reportLostProfile(name, keepDamagedFile(name), named ? shown : nullptr);
            continue;
        }
        if (!addProfile()) {
            file.close();
            continue;
        }
        Profile& profile = g_profiles.back();
        if (!profile.load(file)) {
            g_profiles.pop_back();
            file.close();
            reportLostProfile(name, keepUnreadableFile(name), nullptr);
            continue;
        }
        file.close();
        if (nameInList(profile.name, g_profiles.size() - 1)) {
            g_profiles.pop_back();
            keepDamagedFile(name);
            continue;
        }
        // The lowest number free, unless a file there could be moved aside
        // neither as damaged nor as unreadable: that file is never
        // replaced, and this one then keeps its own number.
        profile.fileNumber = uint8_t(number);
        unsigned lower = 1;
        while (lower < number && (numberTaken(lower) || velmara::filesystem::pathExists(profileFileName(lower))))
            ++lower;
        if (lower < number && velmara::filesystem::moveFileThrough(name, profileFileName(lower), false))
            profile.fileNumber = uint8_t(lower);
    }
    for (unsigned number = 1; number <= kProfileCapacity; ++number)
        g_held[number] = !numberTaken(number) && velmara::filesystem::pathExists(profileFileName(number));
}

// The files of a change of the list being finished are the change's own,
// written over or removed; one that cannot be read may be a profile's that
// an earlier start could not load, and is set aside, or held.
void holdUnreadableFiles()
{
    for (unsigned number = 1; number <= kProfileCapacity; ++number) {
        const String name = profileFileName(number);
        StorageFile file(name, nullptr);
        if (file.openWithMode(StorageFile::kModeRead) || !velmara::filesystem::pathExists(name))
            continue;
        g_held[number] = keepUnreadableFile(name).empty();
    }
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
    // A held file takes a number that a profile could have had.
    unsigned free = kProfileCapacity;
    for (unsigned number = 1; number <= kProfileCapacity; ++number)
        free -= g_held[number] ? 1 : 0;
    if (g_profiles.size() >= free)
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
    saveProfileList();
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
    bool anyChanged = false;
    for (const Profile& profile : g_profiles)
        anyChanged = anyChanged || (profile.changed && hasName(profile));
    if (g_listUnsaved) {
        if (all || anyChanged)
            saveProfileList();
        return;
    }
    for (Profile& profile : g_profiles) {
        if ((all || profile.changed) && hasName(profile))
            writeProfileFile(profile);
    }
}

void loadProfiles()
{
    if (!velmara::filesystem::createDirectoriesOf(g_usersFolder))
        reportFailedSave(g_usersFolder);
    g_listUnsaved = false;
    std::fill(std::begin(g_held), std::end(g_held), false);
    std::vector<Profile> journalled;
    switch (ProfileJournal::read(journalled)) {
    case ProfileJournal::Found::Sound:
        // A change of the list was cut off: the journal holds the list it
        // was making, which the files are now brought to.
        for (const Profile& profile : journalled) {
            if (g_profiles.size() < kProfileCapacity && !nameInList(profile.name, g_profiles.size()))
                g_profiles.push_back(profile);
        }
        holdUnreadableFiles();
        saveProfileList();
        break;
    case ProfileJournal::Found::Damaged:
        // Damaged where it stood (it is put in place whole): the change it
        // held may have been cut off half way, which loading the files
        // each profile once undoes.
        keepDamagedFile(ProfileJournal::fileName());
        loadProfileFiles();
        break;
    case ProfileJournal::Found::Unreadable:
        // Kept aside as a save file that cannot be read is, and the player
        // is told: a later start that could read it must not take the list
        // back over the saves made since. Where it cannot be moved, the
        // first save puts the journal of the list as it stands in its place
        // before any save file changes.
        reportFailedSave(ProfileJournal::fileName());
        if (keepUnreadableFile(ProfileJournal::fileName()).empty())
            g_listUnsaved = true;
        loadProfileFiles();
        break;
    case ProfileJournal::Found::None:
        loadProfileFiles();
        break;
    }
    // Finishing a change writes through the temporary files again, so
    // what is left of them now only a crash left.
    velmara::filesystem::ReplacingFile::removeLeftover(ProfileJournal::fileName());
    for (unsigned number = 1; number <= kProfileCapacity; ++number)
        velmara::filesystem::ReplacingFile::removeLeftover(profileFileName(number));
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
