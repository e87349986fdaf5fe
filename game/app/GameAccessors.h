// Plain reads and writes of the game's globals, for the screens and the
// level.
#pragma once

#include "engine/video/Point.h"

#include <cstdint>

namespace ruvo {

class MessageBoxA;
class SettingsMenu;
class InGameMenu;
class FireworksShow;
class AchievementNotices;
class DropLabels;
class ObjectHint;
class Tooltip;
class LevelStatisticsWindow;
class LevelCompleteImage;
class DialogBubble;
class TradePanel;
class ActionMenu;
class Level;
class CeremonialAreaScreen;
class AchievementsScreen;
class WorldMap;
class StringTable;

unsigned currentProfileIndex();
unsigned profileCapacity();
unsigned profileCount();

MessageBoxA* messageBox();
SettingsMenu* settingsMenu();
InGameMenu* inGameMenu();
FireworksShow* fireworksShow();
AchievementNotices* achievementNotices();
DropLabels* dropLabels();
ObjectHint* objectHint();
Tooltip* tooltip();
LevelStatisticsWindow* levelStatisticsWindow();
LevelCompleteImage* levelCompleteImage();
DialogBubble* dialogBubble();
TradePanel* tradePanel();
ActionMenu* actionMenu();
Level* level();
CeremonialAreaScreen* ceremonialArea();
AchievementsScreen* achievementsScreen();
WorldMap* worldMap();
StringTable* strings();
bool isRunning();

// Width and height of the off-screen target; 0, 0 without one.
velmara::video::Point renderTargetSize();

void requestCredits();
void requestCeremonialArea();
void requestAchievements();
void requestMainMenu();

} // namespace ruvo
