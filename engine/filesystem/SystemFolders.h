// The special folders of the user and the executable, the current folder,
// and the folder and file operations of settings and save files.
#pragma once

#include "engine/core/String.h"

namespace velmara::filesystem {

// Buffers of these functions hold MAX_PATH (260) UTF-16 units.

// kind 0 the current folder, 1 the executable's folder, 2 the user's
// application-data folder; into out as UTF-8, normalised, ending in "/".
bool getModuleDirectory(int kind, String& out);

// Chooses, once at start-up, how the application-data folder is asked for.
void getKnownFolderPath();

// The application-data folder without a trailing separator; the current
// folder when the system cannot tell it.
bool getCurrentDirectory(char16_t* buffer);
bool getKnownAppDataFolder(char16_t* buffer, unsigned size);
bool getShellAppDataFolder(char16_t* buffer);

bool getWorkingDirectory(char16_t* buffer);
bool setCurrentDirectory(const char16_t* path);

// Ends the path at its last "\" or "/"; unchanged when it has none.
void cutLastComponent(char16_t* path);

// Creates the folder and any missing parents; true when it exists after.
bool createDirectories(const char16_t* path);
bool createDirectoriesOf(const String& path);

// Renames source to target, replacing an existing target.
bool moveFile(const String& source, const String& target);
bool deleteFile(const String& path);

// The changes of a folder that must survive a power loss in their order,
// as the save files' are: each is on the disk (its folder flushed) before
// the call returns true.
// Renames source to target on the same file system; an existing target is
// replaced only when replace is set, else the call fails and both files
// stay as they are.
bool moveFileThrough(const String& source, const String& target, bool replace);
// True once no file of that name is left, also when there was none.
bool deleteFileThrough(const String& path);

// A file or folder of that name is there, whether or not it may be read.
bool pathExists(const String& path);

} // namespace velmara::filesystem
