// The screen request and the file lists shared by the screens.
#include "game/app/FileList.h"
#include "game/app/ScreenState.h"

namespace ruvo {

FileList g_levelList;
FileList g_comicsList;

int32_t g_gameState = 0;
int32_t g_nextGameState = 1;
const velmara::String* g_selectedLevel = nullptr;
const velmara::String* g_selectedComics = nullptr;

} // namespace ruvo
