// The game's settings in "ruvogame.ini", the step that applies them, the
// lists of existing level and comics files, and the text log.
#pragma once

#include "engine/core/String.h"
#include "game/app/FileList.h"

#include <cstdint>
#include <cstdio>

namespace ruvo {

// Set once start-up has built the game; the localised texts of the error
// boxes are used only then.
extern bool g_running;

// The defaults, set before the file is read: a file that holds only some
// keys replaces only those.
void setIniDefaults();
// The path of "ruvogame.ini" in the user data folder.
velmara::String iniPath();
// The start's read of the file over the defaults. A value that does not
// read as its key's kind ("true" or "false", a number) takes the default,
// and is not carried into the current player's save. Removes the temporary
// file of a save that was cut short.
void loadIni();
// True only for "true", letters in any case; a missing key is false.
bool iniBool(const char* key);
// The save at the end of a frame: writes the ini when a setting changed.
// After a failed save it waits for the next change, so that an unwritable
// folder is not tried again every frame.
void saveChangedIni();

// The services the settings step drives that live with the video module,
// the game's message box, the cursor presenter and the render target. Each
// is left out while not installed; the windowed flag is then kept here.
struct SettingsServices {
    bool (*videoWindowed)() = nullptr;
    void (*setBackBufferSize)(int32_t width, int32_t height, bool windowed) = nullptr;
    void (*checkRenderTarget)() = nullptr;
    // Sets the box up with the title and text keys and opens it.
    void (*openWarning)(const char* titleKey, const char* textKey) = nullptr;
    // The presenter's system-cursor flag.
    void (*setSystemCursor)(bool systemCursor) = nullptr;
};
extern SettingsServices g_settingsServices;

// The video module's windowed flag (the kept one without a video module).
bool isVideoWindowed();

// Volumes, window mode (windowed only when its outer height is at least
// 600), game cursor; then the settings go into the current profile.
void applySettings();

// Rebuild a list from the files the providers have, in ascending number.
void loadLevelList();
void loadComicsList();
void clearPathList(FileList& list);

// "game.log" in the current folder, opened on first use; null until then.
extern std::FILE* g_gameLog;
void writeGameLog(const char* text);
void closeGameLog();

} // namespace ruvo
