// The list of player profiles, the current one, and their save files.
#pragma once

#include "engine/core/String.h"
#include "game/app/Profile.h"

#include <vector>

namespace ruvo {

constexpr unsigned kProfileCapacity = 5;
// How many damaged copies of one save file are kept beside it.
constexpr unsigned kDamagedCopies = 3;

extern std::vector<Profile> g_profiles;
extern unsigned g_currentProfileIndex;
// The per-user data folder followed by "users/".
extern velmara::String g_usersFolder;

// Null when there is no profile at that index.
Profile* currentProfile();
Profile* profileAt(unsigned index);
bool noProfiles();

// A new profile with the settings of the ini; false when the list is full,
// or when every save file number left is held by a file the start could
// not load.
bool addProfile();
// Makes the profile current and writes its settings into the ini, then
// applies them.
bool storeSettings(unsigned index);
// Refused for the only profile; the files close up behind the removed one,
// all in one step (see ProfileJournal).
bool deleteProfile(unsigned index);

// The users folder followed by "/profile_<number>.sav".
velmara::String profileFileName(unsigned number);
// Writes the changed profiles, or all of them, each to the file it was
// loaded from or given, never to one the start could not load; a profile
// still without a name has no file yet. Each record goes to a temporary
// file first, which then replaces the old save, so a failed or interrupted
// write never leaves a short or mixed save behind. While a change of the
// whole list is not on the disk yet, the whole list is written again
// instead.
void saveProfileFiles(bool all);
// Reads the profiles once at start-up: from the journal of a change of the
// list that was cut off, which it then finishes, else from the save files,
// moving those that fail the check (see kDamagedCopies), cannot be read or
// hold a profile read already aside and closing up the numbers, never over
// a file; a journal that cannot be read is moved aside too. A profile lost
// so is told (see reportLostProfile). Then removes the temporary files a
// crash left and makes current the profile that the ini names.
void loadProfiles();

// Chooses the level of that list index for loading and remembers it as the
// current profile's last level; nothing for an index beyond the list.
void selectLevel(int32_t index);
void startCurrentProfileLevel();
// Shows the comics "lvl<NN>.xml" of that number when the list has it.
void showComicsForLevel(unsigned number);

// The CRC-16 of the profile's 24 name bytes, the ini's "user_profile".
uint16_t profileNameKey(const Profile& profile);

// Brings the ini settings into the running game.
void applySettings();

} // namespace ruvo
