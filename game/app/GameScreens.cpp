// The screens' and windows' creation and deletion, level loading, the
// comics start, the cursor and the window-mode key.
#include "engine/app/IniFile.h"
#include "engine/app/UserName.h"
#include "engine/input/Input.h"
#include "engine/core/Unknown.h"
#include "engine/sound/Sound.h"
#include "engine/video/ToScreenPoint.h"
#include "game/app/ActionDesc.h"
#include "game/app/GameApp.h"
#include "game/app/GameSettings.h"
#include "game/app/GameWnd.h"
#include "game/app/Profiles.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "game/app/StringTable.h"
#include "game/level/CursorState.h"
#include "game/level/FireworksShow.h"
#include "game/level/Level.h"
#include "game/level/LevelBuilding.h"
#include "game/objects/Lake.h"
#include "game/objects/LevelAltar.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/objects/LevelBarrier.h"
#include "game/objects/LevelBridge.h"
#include "game/objects/LevelRam.h"
#include "game/objects/LevelRoad.h"
#include "game/objects/LevelStatue.h"
#include "game/objects/LevelStatue2.h"
#include "game/objects/LevelTreeOfLove.h"
#include "game/objects/LevelWaterPump.h"
#include "game/objects/LevelRoadBlockers.h"
#include "game/objects/LevelRock.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelMarket.h"
#include "game/objects/LevelTemple.h"
#include "game/objects/LevelTotem.h"
#include "game/objects/Tree.h"
#include "game/ui/AchievementsScreen.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/CeremonialAreaScreen.h"
#include "game/ui/Comics.h"
#include "game/ui/CreditsScreen.h"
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
#include "game/ui/ModalWindow.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/SelectionMarker.h"
#include "game/ui/ContextButton.h"
#include "game/ui/TaskPanel.h"
#include "game/ui/Tooltip.h"
#include "game/ui/TradePanel.h"
#include "game/ui/WorldMap.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>

namespace ruvo {

namespace {

// The level's loader document between two loading stages.
pugi::xml_document* s_levelDocument = nullptr;
// How far the level's loading has come between two stages.
float s_levelProgress = 0.0f;
// The level whose statistics the profile holds already: a replay hands
// them over before the level closes, and the close must not add them again.
const Level* s_storedLevel = nullptr;
// Whether the touch screen was ever used: before that its first slot holds
// no position worth comparing with the mouse.
bool s_touchSeen = false;

using CursorPoint = velmara::ui::Point;

template <typename T>
void destroy(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}

// Windows go with their creator's reference.
template <typename T>
void releaseWindow(T*& window)
{
    velmara::releaseReference(window);
}

// After a failed level or comics: the world map from the main menu, else
// the ceremonial area when it has something to show.
void requestAfterFailure()
{
    if (g_gameState != 2 && statuesCompleted())
        g_nextGameState = 5;
    else
        g_nextGameState = 3;
}

// The title of an action of the action menu; null for the actions whose
// button shows no tooltip of its own.
const char* actionTitleKey(uint32_t bit)
{
    // A site's builds each name what they raise: two of them on one ring
    // would read alike otherwise.
    switch (bit) {
    case 2:
        return "tooltip_build_hut";
    case 4:
        return "tooltip_build_quarry";
    case 8:
        return "tooltip_build_arable";
    case 16:
        return "tooltip_build_grove";
    case 32:
        return "tooltip_build_ruvo";
    case 64:
        return "tooltip_repair";
    case 128:
        return "tooltip_upgrade";
    case 256:
        return "tooltip_destroy";
    default:
        return nullptr;
    }
}

// The hovered button of the open action menu: what its action costs and
// yields, or that no worker would find a place to work. A menu without a
// hovered button hides the tooltip; an action without a record or title
// leaves it as it was.
void describeHoveredAction(Tooltip& tooltip, const ActionMenu& menu, const Level& level)
{
    const uint32_t bit = menu.hoveredAction;
    if (bit == 0 || menu.object == nullptr) {
        tooltip.hide();
        return;
    }
    const ActionDesc* desc = menu.object->getActionDesc(bit);
    const char* key = actionTitleKey(bit);
    // A button whose order cannot be given (the last hut's tear-down) is
    // named alone: what the button before it said must not stay.
    if (key == nullptr) {
        tooltip.hide();
        return;
    }
    if (desc == nullptr || desc->isDefault()) {
        tooltip.setText(localize(key));
        return;
    }
    if ((level.getActionsWithFreeCells(menu.object, bit) & bit) != 0)
        tooltip.setRichText(localize(key), *desc, &level);
    else
        tooltip.setTitleAndText(localize(key), localize("tooltip_noplaces"));
}

// The kinds that name the order of their context button.
bool hasButtonTooltip(const LevelObject& object)
{
    const LevelObject* o = &object;
    return dynamic_cast<const LevelAltar*>(o) != nullptr || dynamic_cast<const LevelBarrier*>(o) != nullptr ||
           dynamic_cast<const LevelBridge*>(o) != nullptr || dynamic_cast<const LevelMarket*>(o) != nullptr ||
           dynamic_cast<const LevelTemple*>(o) != nullptr || dynamic_cast<const LevelRam*>(o) != nullptr ||
           dynamic_cast<const LevelRoad*>(o) != nullptr || dynamic_cast<const LevelStatue*>(o) != nullptr ||
           dynamic_cast<const LevelStatue2*>(o) != nullptr || dynamic_cast<const LevelTreeOfLove*>(o) != nullptr ||
           dynamic_cast<const LevelWaterPump*>(o) != nullptr;
}

const char* buttonTitleKey(const LevelObject& object, uint32_t bits)
{
    if (dynamic_cast<const LevelAltar*>(&object) != nullptr && bits == 1024)
        return "tooltip_cure";
    if (dynamic_cast<const LevelTreeOfLove*>(&object) != nullptr)
        return "tooltip_treeoflove";
    if (dynamic_cast<const LevelWaterPump*>(&object) != nullptr)
        return "tooltip_waterpump";
    return "tooltip_repair";
}

// The key of the kinds that show their name over their own work.
const char* ownWorkTitleKey(const LevelObject& object)
{
    if (dynamic_cast<const LevelRock*>(&object) != nullptr || dynamic_cast<const LevelStoneDam*>(&object) != nullptr)
        return "tooltip_rocks";
    if (dynamic_cast<const LevelStockade*>(&object) != nullptr)
        return "tooltip_stockade";
    if (dynamic_cast<const LevelTotem*>(&object) != nullptr)
        return "tooltip_totem";
    if (dynamic_cast<const LevelDryTree*>(&object) != nullptr)
        return "tooltip_drytree";
    if (dynamic_cast<const Tree*>(&object) != nullptr)
        return "tooltip_tree";
    return nullptr;
}

// The own work's record while the object offers it, else the default record.
const ActionDesc& ownWork(const LevelObject& object)
{
    const ActionDesc* desc = (object.getCurrentAction() & 1) != 0 ? object.getActionDesc(1) : nullptr;
    return desc != nullptr ? *desc : *defaultActionDesc();
}

// The yield lines of food, rocks and sandal that are not 0.
void showYields(Tooltip& tooltip, const char* key, const uint32_t* source)
{
    uint32_t amounts[kResourceCount];
    for (unsigned i = 0; i < kResourceCount; ++i)
        amounts[i] = source[i];
    tooltip.setCostText(localize(key), amounts, amounts[kResourceFood] != 0, amounts[kResourceRock] != 0,
                        amounts[kResourceSandal] != 0);
}

// The tooltip of the object under the cursor, by its kind; false, with the
// tooltip hidden, for a kind that shows none.
bool describeObject(const LevelObject& object, Tooltip& tooltip, const Level& level)
{
    if (hasButtonTooltip(object)) {
        if (object.contextButton == nullptr || object.disabled) {
            tooltip.hide();
            return false;
        }
        const uint32_t bits = object.contextButton->id;
        const ActionDesc* desc = object.getActionDesc(bits);
        tooltip.setRichText(localize(buttonTitleKey(object, bits)), desc != nullptr ? *desc : *defaultActionDesc(),
                            &level);
    } else if (const auto* production = dynamic_cast<const LevelProductionBuilding*>(&object)) {
        uint32_t amounts[kResourceCount];
        production->getYield(amounts);
        showYields(tooltip, "tooltip_produces", amounts);
    } else if (const auto* hut = dynamic_cast<const LevelHut*>(&object)) {
        velmara::String title = localize("tooltip_hut");
        char number[16];
        std::snprintf(number, sizeof(number), "%u", hut->capacity());
        title.arg(number);
        tooltip.setRichText(title, *defaultActionDesc(), &level);
    } else if (const auto* lake = dynamic_cast<const Lake*>(&object)) {
        // A lake fished empty promises no catch: its name alone.
        static const uint32_t kNoCatch[kResourceCount] = {};
        showYields(tooltip, "tooltip_lake", (lake->getCurrentAction() & 1) != 0 ? lake->getCatch() : kNoCatch);
    } else if (const char* key = ownWorkTitleKey(object)) {
        tooltip.setRichText(localize(key), ownWork(object), &level);
    } else {
        tooltip.hide();
        return false;
    }
    return tooltip.isShown();
}

// The top-left corner of a tooltip at the cursor: 24 right and 16 below
// it, on the cursor's other side where it would leave the target.
CursorPoint besideCursor(CursorPoint cursor, int32_t width, int32_t height)
{
    static const int32_t kOffsetX = 24;
    static const int32_t kOffsetY = 16;
    int64_t x = int64_t(cursor.x) + kOffsetX;
    int64_t y = int64_t(cursor.y) + kOffsetY;
    if (x + width >= g_renderTargetWidth)
        x = int64_t(cursor.x) - width;
    if (y + height >= g_renderTargetHeight)
        y = int64_t(cursor.y) - height;
    return CursorPoint{int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
                       int32_t(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX))};
}

// Inside the render target as far as the tooltip fits; its top-left
// corner stays on the target when it is larger.
CursorPoint insideTarget(CursorPoint corner, int32_t width, int32_t height)
{
    const int64_t x = std::min<int64_t>(corner.x, int64_t(g_renderTargetWidth) - width);
    const int64_t y = std::min<int64_t>(corner.y, int64_t(g_renderTargetHeight) - height);
    return CursorPoint{int32_t(std::max<int64_t>(x, 0)), int32_t(std::max<int64_t>(y, 0))};
}

} // namespace

void GameApp::createLevelWindows()
{
    if (g_mainBar == nullptr)
        g_mainBar = new MainBar();
    if (g_taskPanel == nullptr)
        g_taskPanel = new TaskPanel();
    if (g_inGameMenu == nullptr)
        g_inGameMenu = new InGameMenu();
    if (g_selectionMarker == nullptr)
        g_selectionMarker = new SelectionMarker();
    if (g_frameSprite29 == nullptr)
        initIngameFrameSprite();
    if (g_actionMenu == nullptr)
        g_actionMenu = new ActionMenu();
    if (g_tradePanel == nullptr)
        g_tradePanel = new TradePanel();
    if (g_objectHint == nullptr)
        g_objectHint = new ObjectHint();
    if (g_dropLabels == nullptr)
        g_dropLabels = new DropLabels();
    if (g_levelStartBanner == nullptr)
        g_levelStartBanner = new LevelStartBanner();
    if (g_levelCompleteImage == nullptr)
        g_levelCompleteImage = new LevelCompleteImage();
    if (g_levelStatisticsWindow == nullptr)
        g_levelStatisticsWindow = new LevelStatisticsWindow();
    g_levelStatisticsWindow->fade(false, 0.0f);
}

void GameApp::deleteLevelWindows()
{
    releaseWindow(g_mainBar);
    releaseWindow(g_taskPanel);
    releaseWindow(g_inGameMenu);
    destroy(g_selectionMarker);
    deleteIngameFrameSprite();
    destroy(g_actionMenu);
    destroy(g_tradePanel);
    destroy(g_objectHint);
    destroy(g_dropLabels);
    releaseWindow(g_levelStatisticsWindow);
    destroy(g_levelCompleteImage);
    releaseWindow(g_levelStartBanner);
}

void GameApp::createMenuScreens()
{
    if (g_cursorState != nullptr)
        g_cursorState->shown = 0;
    velmara::sound::stopAll();
    deleteLevelWindows();
    if (g_mainMenu == nullptr)
        g_mainMenu = new MainMenu();
    if (g_profiles.empty()) {
        velmara::String user;
        velmara::String domain;
        velmara::app::getUserName(user, domain);
        if (addProfile()) {
            g_profiles.back().setName(user.c_str());
            g_mainMenu->openNewUserForFirstProfile();
        }
    }
    if (g_worldMap == nullptr)
        g_worldMap = new WorldMap();
    if (g_achievementsScreen == nullptr)
        g_achievementsScreen = new AchievementsScreen();
    if (g_ceremonialArea == nullptr)
        g_ceremonialArea = new CeremonialAreaScreen();
    if (g_creditsScreen == nullptr)
        g_creditsScreen = new CreditsScreen();
    if (g_cursorState != nullptr) {
        g_cursorState->kind = 0;
        g_cursorState->shown = 1;
    }
}

void GameApp::deleteMenuScreens()
{
    releaseWindow(g_creditsScreen);
    destroy(g_ceremonialArea);
    destroy(g_achievementsScreen);
    destroy(g_worldMap);
    destroy(g_mainMenu);
}

void GameApp::deleteLevel()
{
    if (g_level == nullptr)
        return;
    // A won level is the player's however it is left, the results open or
    // closed: Continue and Replay have handed the record over already.
    if (g_level->state >= kLevelCompletionImage)
        storeLevelStatistics();
    // What the level started ends with it, however it is left: its speech
    // would stand over the next screen and take its clicks, and the show of
    // a win left before its statistics closed would go on sounding.
    if (g_dialogBubble != nullptr)
        g_dialogBubble->forget();
    if (g_fireworksShow != nullptr)
        g_fireworksShow->setOn(false);
    delete g_level;
    g_level = nullptr;
    s_storedLevel = nullptr;
    // A document left by an unfinished load belongs to the level's loader.
    destroy(s_levelDocument);
}

void GameApp::startComics()
{
    if (g_selectedComics == nullptr && g_comics != nullptr)
        return;
    deleteComics();
    g_comics = new Comics();
    if (g_selectedComics == nullptr || !g_comics->load(*g_selectedComics)) {
        destroy(g_comics);
        requestAfterFailure();
    }
}

void GameApp::deleteComics()
{
    if (g_comics == nullptr)
        return;
    g_comics->stop();
    destroy(g_comics);
}

float GameApp::loadLevel()
{
    if (g_selectedLevel == nullptr)
        return 1.0f;
    // The loader has finished with the level.
    if (g_level != nullptr && s_levelDocument == nullptr)
        return 1.0f;
    if (g_level == nullptr) {
        // The level's windows exist from its first loading frame on; those
        // kept from the level before forget what they showed of it.
        if (g_actionMenu != nullptr && g_actionMenu->isOpen())
            g_actionMenu->close();
        if (g_tradePanel != nullptr && g_tradePanel->isOpen())
            g_tradePanel->close();
        if (g_objectHint != nullptr && g_objectHint->isDrawn()) {
            g_objectHint->hide();
            g_objectHint->update(1.0f);
        }
        createLevelWindows();
        g_dropLabels->reset();
        g_inGameMenu->fade(false, 0.0f);
        g_level = new Level();
        s_levelProgress = 0.0f;
    }
    float& progress = s_levelProgress;
    if (!g_level->loadByIterations(g_selectedLevel, &s_levelDocument, &progress)) {
        destroy(s_levelDocument);
        destroy(g_level);
        requestAfterFailure();
        return 0.0f;
    }
    return progress * 0.9f;
}

void GameApp::setLoadingText()
{
    velmara::String text;
    text.reserve(512);
    text = localize("load_lvl_handle");
    Profile* profile = currentProfile();
    int32_t index = profile != nullptr && profile->lastLevel >= 0 ? profile->lastLevel : 0;
    char number[16];
    std::snprintf(number, sizeof(number), "%d", index + 1);
    int at = text.find("%LEVEL_NUMBER%");
    if (at >= 0) {
        text.replace(static_cast<unsigned>(at), 14, "%1");
        text.arg(number);
    }
    at = text.find("%LEVEL_NAME%");
    if (at >= 0) {
        velmara::String key("lvl%1_name");
        key.arg(number, 2, '0');
        text.replace(static_cast<unsigned>(at), 12, localize(key.c_str()));
    }
    if (g_loadingScreen != nullptr) {
        g_loadingScreen->setText(text);
        g_loadingScreen->setProgress(0.0f);
    }
}

void GameApp::openMapOrCeremonialArea()
{
    if (g_gameState == 2) {
        g_nextGameState = 3;
        return;
    }
    g_nextGameState = statuesCompleted() ? 5 : 3;
}

void GameApp::storeLevelStatistics()
{
    if (g_level == nullptr || g_level == s_storedLevel)
        return;
    Profile* profile = currentProfile();
    if (profile == nullptr)
        return;
    s_storedLevel = g_level;
    // What the statistics window showed: whatever reached the stock since
    // the win counts.
    g_level->settleScore();
    const unsigned levelIndex = profile->lastLevel >= 0 ? static_cast<unsigned>(profile->lastLevel) : 0;
    LevelResult result{};
    for (unsigned i = 0; i < Level::kStatisticsCount; ++i)
        result.r[i] = g_level->statistics[i];
    profile->addLevelResult(levelIndex, result);
}

void GameApp::quit()
{
    saveProfileFiles(true);
    g_running = false;
}

int32_t GameApp::menuProfileIndex()
{
    if (g_gameState == 2 && g_mainMenu != nullptr)
        return static_cast<int32_t>(g_mainMenu->usersList->selected);
    return static_cast<int32_t>(g_currentProfileIndex);
}

void GameApp::updateCursor(float seconds)
{
    if (g_cursorState == nullptr)
        return;
    using namespace velmara::input;
    platform::POINT mouse = mouse::getPosition();
    int32_t width = g_mainWindow != nullptr ? static_cast<int32_t>(g_mainWindow->clientSize.width) : 0;
    int32_t height = g_mainWindow != nullptr ? static_cast<int32_t>(g_mainWindow->clientSize.height) : 0;
    bool inside = !mouse::isCursorOutside() && mouse.x >= 0 && mouse.x < width && mouse.y >= 0 && mouse.y < height;
    const touchscreen::Touch& touch = touchscreen::getTouch(0);
    if (touch.state != 0) {
        s_touchSeen = true;
        g_cursorState->x = touch.x;
        g_cursorState->y = touch.y;
        inside = false;
    } else {
        g_cursorState->x = inside ? mouse.x : INT32_MIN;
        g_cursorState->y = inside ? mouse.y : INT32_MIN;
        if (inside && s_touchSeen) {
            int64_t dx = mouse.x - touch.x;
            int64_t dy = mouse.y - touch.y;
            if (dx * dx + dy * dy < 16)
                inside = false;
        }
    }
    g_cursorState->shown = inside ? 1 : 0;
    if (inside) {
        int32_t kind = 0;
        bool panelOpen = (g_dialogBubble != nullptr && g_dialogBubble->isOpen()) ||
                         (g_actionMenu != nullptr && g_actionMenu->isOpen()) ||
                         (g_tradePanel != nullptr && g_tradePanel->isOpen());
        bool menuShown = g_inGameMenu != nullptr && velmara::ui::Widget::isShownWithParents(g_inGameMenu);
        if (g_gameState == 9 && !menuShown && !panelOpen && g_level != nullptr) {
            const velmara::ui::Point point = cursorTargetPoint();
            kind = g_level->getCursorKind(LevelPoint{point.x, point.y});
        }
        g_cursorState->kind = kind;
    }
    g_cursorState->updateCursorPresenter(seconds);
}

velmara::ui::Point GameApp::cursorTargetPoint()
{
    if (g_cursorState == nullptr)
        return velmara::ui::NO_CURSOR;
    velmara::ui::Point point{g_cursorState->x, g_cursorState->y};
    if (point.x == INT32_MIN && point.y == INT32_MIN)
        return point;
    return velmara::video::toScreenPoint(point);
}

void GameApp::handleWindowModeKey()
{
    if (!velmara::input::keyboard::wasKeyPressedWithAlt(kEnterDown & 0xFF) || !takeKeyEvent(kEnterDown))
        return;
    velmara::app::inifile::setValue("scr_windowed", iniBool("scr_windowed") ? "false" : "true");
    applySettings();
}

void GameApp::handleLevelInput(float seconds)
{
    if (g_tooltip == nullptr)
        return;
    Tooltip& tooltip = *g_tooltip;
    if (g_level == nullptr || (g_level->state != kLevelWaitingForOrder && g_level->state != kLevelRunning)) {
        tooltip.hide();
        tooltip.update(seconds);
        return;
    }
    const CursorPoint cursor = cursorTargetPoint();
    // Where the chosen tooltip goes, unless it follows the cursor.
    CursorPoint corner = cursor;
    bool atCursor = false;
    if (g_actionMenu != nullptr && g_actionMenu->isOpen()) {
        describeHoveredAction(tooltip, *g_actionMenu, *g_level);
        atCursor = true;
    } else if (g_mainBar != nullptr && g_mainBar->containsPoint(cursor)) {
        tooltip.setText(g_mainBar->tooltipAt(cursor));
        corner = g_mainBar->tooltipAnchor(cursor, velmara::ui::Size{tooltip.width(), tooltip.height()});
    } else if (g_taskPanel != nullptr && g_taskPanel->containsPoint(cursor)) {
        tooltip.setText(localize("tooltip_tasksbar"));
        corner = g_taskPanel->tooltipAnchor(velmara::ui::Size{tooltip.width(), tooltip.height()});
    } else {
        const LevelObject* object = g_level->hoverObject;
        if (object == nullptr || object->decoration || object->replaced || g_level->isObjectEngaged(object) ||
            !describeObject(*object, tooltip, *g_level)) {
            tooltip.hide();
        } else {
            // Centred over the object, its bottom a quarter of its height
            // above the object's top.
            const LevelRect bounds = object->getScreenBounds();
            if (bounds.left > bounds.right || bounds.top > bounds.bottom) {
                atCursor = true;
            } else {
                const LevelPoint camera = g_level->cameraOffset();
                const int64_t width = int64_t(bounds.right) - bounds.left;
                const int64_t x = int64_t(bounds.left) - camera.x + (width - tooltip.width()) / 2;
                const int64_t y = int64_t(bounds.top) - camera.y - tooltip.height() * 5 / 4;
                corner = CursorPoint{int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
                                     int32_t(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX))};
            }
        }
    }
    if (atCursor)
        corner = besideCursor(cursor, tooltip.width(), tooltip.height());
    // Laid out again only when the place changed.
    tooltip.setPosition(insideTarget(corner, tooltip.width(), tooltip.height()));
    tooltip.update(seconds);
}

} // namespace ruvo
