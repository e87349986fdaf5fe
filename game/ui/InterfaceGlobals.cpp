// The game's windows and screens, each null until the game creates it.
#include "game/ui/AchievementNotices.h"
#include "game/ui/AchievementsScreen.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/CeremonialAreaScreen.h"
#include "game/ui/Comics.h"
#include "game/ui/CreditsScreen.h"
#include "game/ui/CursorPresenter.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/DropLabels.h"
#include "game/ui/InGameMenu.h"
#include "game/ui/IngameFrame.h"
#include "game/ui/LevelCompleteImage.h"
#include "game/ui/LevelStartBanner.h"
#include "game/ui/LevelStatisticsWindow.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/MainBar.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/PauseBanner.h"
#include "game/ui/SelectionMarker.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/TaskPanel.h"
#include "game/ui/Tooltip.h"
#include "game/ui/TradePanel.h"
#include "game/ui/WorldMap.h"

namespace ruvo {

// Each pointer stays null until it is assigned.
LoadingScreen* g_loadingScreen = nullptr;
DialogBubble* g_dialogBubble = nullptr;
AchievementNotices* g_achievementNotices = nullptr;
// InGameMenu asks its leaving questions in this box and draws under it; while the box is null,
// those buttons only play their sound.
MessageBoxA* g_messageBox = nullptr;
SettingsMenu* g_settingsMenu = nullptr;
Tooltip* g_tooltip = nullptr;
PauseBanner* g_pauseBanner = nullptr;

MainMenu* g_mainMenu = nullptr;
WorldMap* g_worldMap = nullptr;
AchievementsScreen* g_achievementsScreen = nullptr;
CeremonialAreaScreen* g_ceremonialArea = nullptr;
CreditsScreen* g_creditsScreen = nullptr;

MainBar* g_mainBar = nullptr;
TaskPanel* g_taskPanel = nullptr;
InGameMenu* g_inGameMenu = nullptr;
SelectionMarker* g_selectionMarker = nullptr;
// Set by initIngameFrameSprite and cleared by deleteIngameFrameSprite; drawJobMarks draws nothing
// while it is null.
velmara::video::Sprite* g_frameSprite29 = nullptr;
ActionMenu* g_actionMenu = nullptr;
TradePanel* g_tradePanel = nullptr;
ObjectHint* g_objectHint = nullptr;
// Declared extern in DropLabels.h, next to the class it points to.
DropLabels* g_dropLabels = nullptr;
LevelStartBanner* g_levelStartBanner = nullptr;
LevelCompleteImage* g_levelCompleteImage = nullptr;
LevelStatisticsWindow* g_levelStatisticsWindow = nullptr;

Comics* g_comics = nullptr;
CursorPresenter* g_cursorPresenter = nullptr;
CursorState* g_cursorState = nullptr;

// Zeroed here and filled by setScreenRects; index 0, for example, becomes {230, 270, 400, 670}.
AreaRect g_ceremonialAreaRects[5] = {};
// Also zeroed until setScreenRects sets it to {180, 0, 530, 60}.
AreaRect g_worldMapRect = {};

} // namespace ruvo
