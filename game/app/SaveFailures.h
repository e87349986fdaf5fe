// Telling the player that a save file could not be written, or that one
// the start could not load is kept aside.
#pragma once

#include "engine/core/String.h"

namespace ruvo {

// Writes one line naming the path to stderr, the first time that path
// fails; later failures of it stay quiet, so that a folder that stays
// unwritable is named once, not at every change. The first failure of the
// session also makes the player's notice due.
void reportFailedSave(const velmara::String& path);

// A save file the start could not load, whose player is therefore missing
// from the list: one line on stderr names the file, the player it shows
// (name, null when it shows none) and where it is kept (keptAs, empty when
// it could not be moved and stays where it is, never written over), and a
// notice of its own is due.
void reportLostProfile(const velmara::String& file, const velmara::String& keptAs, const char16_t* name);

// The player is told in the game's message box, one notice at a time:
// each profile the start could not load, then, once a session, that
// progress cannot be saved at the moment: nothing tells them otherwise
// that a profile made now is gone when the game ends. Opens the next
// notice due when the main menu or a level stands with no other window
// open over it; else waits for such a frame. Called each game step.
void tellSaveNotices();

// Forgets the paths named and the notices due or given, as a new session
// would have it.
void resetSaveFailures();

} // namespace ruvo
