// The accessors of the game's globals.
#include "game/app/GameAccessors.h"

#include "engine/video/RenderTarget.h"
#include "game/app/GameSettings.h"
#include "game/app/Profiles.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenState.h"
#include "game/app/StringTable.h"
#include "game/level/FireworksShow.h"
#include "game/level/Level.h"
#include "game/ui/AchievementNotices.h"
#include "game/ui/AchievementsScreen.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/CeremonialAreaScreen.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/DropLabels.h"
#include "game/ui/InGameMenu.h"
#include "game/ui/LevelCompleteImage.h"
#include "game/ui/LevelStatisticsWindow.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/Tooltip.h"
#include "game/ui/TradePanel.h"
#include "game/ui/WorldMap.h"

namespace ruvo {

unsigned currentProfileIndex() { return g_currentProfileIndex; }
// Both are narrowed to unsigned; capacity is the space g_profiles holds, which is at least its
// size.
unsigned profileCapacity() { return static_cast<unsigned>(g_profiles.capacity()); }
unsigned profileCount() { return static_cast<unsigned>(g_profiles.size()); }

// Each accessor returns the global exactly as it stands, with no check or creation, so callers
// must handle whatever the global holds.
MessageBoxA* messageBox() { return g_messageBox; }
SettingsMenu* settingsMenu() { return g_settingsMenu; }
InGameMenu* inGameMenu() { return g_inGameMenu; }
FireworksShow* fireworksShow() { return g_fireworksShow; }
AchievementNotices* achievementNotices() { return g_achievementNotices; }
DropLabels* dropLabels() { return g_dropLabels; }
ObjectHint* objectHint() { return g_objectHint; }
Tooltip* tooltip() { return g_tooltip; }
LevelStatisticsWindow* levelStatisticsWindow() { return g_levelStatisticsWindow; }
LevelCompleteImage* levelCompleteImage() { return g_levelCompleteImage; }
DialogBubble* dialogBubble() { return g_dialogBubble; }
TradePanel* tradePanel() { return g_tradePanel; }
ActionMenu* actionMenu() { return g_actionMenu; }
Level* level() { return g_level; }
CeremonialAreaScreen* ceremonialArea() { return g_ceremonialArea; }
AchievementsScreen* achievementsScreen() { return g_achievementsScreen; }
WorldMap* worldMap() { return g_worldMap; }
StringTable* strings() { return g_strings; }
bool isRunning() { return g_running; }

// Reads the size straight from the target each call, so a recreated target is reflected at once.
velmara::video::Point renderTargetSize()
{
    if (g_renderTarget == nullptr)
        return velmara::video::Point{0, 0};
    return velmara::video::Point{g_renderTarget->width(), g_renderTarget->height()};
}

// Each request only overwrites the next state number; two requests in one frame leave just the
// later one.
void requestCredits() { g_nextGameState = 6; }
void requestCeremonialArea() { g_nextGameState = 5; }
void requestAchievements() { g_nextGameState = 4; }
void requestMainMenu() { g_nextGameState = 2; }

} // namespace ruvo
