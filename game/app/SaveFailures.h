// Telling the player that a save file could not be written.
#pragma once

#include "engine/core/String.h"

namespace ruvo {

// Writes one line naming the path to stderr, the first time that path
// fails; later failures of it stay quiet, so that a folder that stays
// unwritable is named once, not at every change. The first failure of the
// session also makes the player's notice due.
void reportFailedSave(const velmara::String& path);

// The player is told once a session, in the game's message box, that
// progress cannot be saved at the moment: nothing tells them otherwise
// that a profile made now is gone when the game ends. Opens the notice
// when one is due and the main menu or a level stands with no other window
// open over it; else waits for such a frame. Called each game step.
void tellFailedSave();

// Forgets the paths named and whether the notice was given, as a new
// session would have it.
void resetSaveFailures();

} // namespace ruvo
