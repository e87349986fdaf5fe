// One frame of the game: the update, fade, draw and switch stages of the
// step, and the screen state machine.
#include "engine/core/FrameCounters.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/sound/GroupVolumes.h"
#include "engine/ui/MouseEvents.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Quad.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/Sprite.h"
#include "engine/windowsystem/WindowSystem.h"
#include "game/app/GameApp.h"
#include "game/app/GameServices.h"
#include "game/app/GameVideo.h"
#include "game/app/GameWnd.h"
#include "game/app/Profiles.h"
#include "game/app/SaveFailures.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "game/app/GameSettings.h"
#include "game/level/CursorState.h"
#include "game/level/FireworksShow.h"
#include "game/level/Level.h"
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
#include "game/ui/ModalWindow.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/PauseBanner.h"
#include "game/ui/SelectionMarker.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/TaskPanel.h"
#include "game/ui/Tooltip.h"
#include "game/ui/TradePanel.h"
#include "game/ui/WindowFade.h"
#include "game/ui/WorldMap.h"
#include "platform/system/Clock.h"
#include "platform/system/Heap.h"


namespace ruvo {

using velmara::math::clampUnit;

namespace {

// Screens and windows that are not made yet are left out of the frame.
template <class Drawable>
void drawIfPresent(Drawable* drawable)
{
    if (drawable != nullptr)
        drawable->draw();
}

// step caps the elapsed time here. After a 500 ms stall the game advances only 40 ms, so the lost
// time is dropped rather than taken as one large jump.
constexpr float kMaxStep = 0.04f;

bool windowActive()
{
    // While the window is inactive or minimised, step skips update, the screen fade and input, and
    // fades the pause banner in.
    return g_mainWindow != nullptr && g_mainWindow->active != 0 && g_mainWindow->minimised == 0;
}

using velmara::ui::Point;
using velmara::ui::Widget;

// Shown (fading in, or not yet faded out) under shown parents: from then
// on it alone takes the frame.
bool messageBoxShown()
{
    return g_messageBox != nullptr && Widget::isShownWithParents(g_messageBox);
}

bool settingsMenuShown()
{
    return g_settingsMenu != nullptr && Widget::isShownWithParents(g_settingsMenu);
}

bool inGameMenuShown()
{
    return g_inGameMenu != nullptr && Widget::isShownWithParents(g_inGameMenu);
}

bool bubbleOpen()
{
    return g_dialogBubble != nullptr && g_dialogBubble->isOpen();
}

// Shared by the world map, the ceremonial area and the level frame.
void updateBubbleAndNotices(float seconds, Point point)
{
    if (g_dialogBubble != nullptr)
        g_dialogBubble->update(seconds, point);
    if (g_achievementNotices != nullptr)
        g_achievementNotices->update(seconds);
}

void updateLevelFrame(float seconds, Point point)
{
    // The first shown modal, checked as message box, then settings menu, then in-game menu, takes
    // the whole frame. The level, its windows and its simulation then stand still.
    if (messageBoxShown()) {
        g_messageBox->update(seconds, point);
        return;
    }
    if (settingsMenuShown()) {
        g_settingsMenu->update(seconds, point);
        return;
    }
    if (inGameMenuShown()) {
        g_inGameMenu->update(seconds, point);
        return;
    }
    // The bar's button takes its click before the speech, which any other
    // click moves on.
    if (g_mainBar != nullptr)
        g_mainBar->updateFromLevel(seconds, point);
    updateBubbleAndNotices(seconds, point);
    if (g_level != nullptr && g_levelStartBanner != nullptr) {
        bool bubble = bubbleOpen();
        // The start banner shows only while the level waits for an order and no dialog bubble is
        // open.
        showWindow(g_level->state == kLevelWaitingForOrder && !bubble, seconds, !bubble, g_levelStartBanner);
    }
    if (g_taskPanel != nullptr)
        g_taskPanel->update(seconds);
    if (g_selectionMarker != nullptr) {
        const LevelObject* hovered = g_level != nullptr ? g_level->hoverObject : nullptr;
        g_selectionMarker->update(hovered, g_level != nullptr ? g_level->hoverColor : 0, seconds);
    }
    if (g_actionMenu != nullptr)
        g_actionMenu->update(seconds);
    if (g_tradePanel != nullptr)
        g_tradePanel->update(seconds);
    if (g_objectHint != nullptr)
        g_objectHint->update(seconds);
    if (g_dropLabels != nullptr)
        g_dropLabels->update(seconds);
    if (g_level != nullptr && g_level->state == kLevelCompletionImage && g_levelCompleteImage != nullptr) {
        // While the completion image plays, a left-button release hurries it.
        if (velmara::ui::takeButtonEvent(velmara::ui::LEFT_RELEASE)) {
            g_levelCompleteImage->hurry();
        }
        g_levelCompleteImage->update(seconds);
    }
    if (g_levelStatisticsWindow != nullptr)
        g_levelStatisticsWindow->update(seconds, point);
    GameApp::handleLevelInput(seconds);
    // From here on everything needs a level.
    if (g_level == nullptr)
        return;
    LevelPoint cursor{point.x, point.y};
    g_level->update(seconds, &cursor);
    // The scenario step at the end of the level's update has read them all.
    clearScenarioQueue();
    checkAchievements();
    // The simulation runs after the level's own update, the scenario queue clearing and the
    // achievement check.
    if (g_level->simulates())
        g_level->simulate(seconds);
    if (g_fireworksShow != nullptr)
        g_fireworksShow->update(seconds);
    // Only here, after every window and the level: an open menu has taken
    // its Escape in its own update above and is not reopened by it.
    if (takeKeyEvent(kEscapeDown))
        openModal(g_inGameMenu);
    // Runs once the statistics window has closed and no state change is pending; that guard keeps
    // it from repeating once a switch is requested. Example: lastLevel 4 gives
    // showComicsForLevel(5); no profile or a negative lastLevel gives 1. The map or ceremonial
    // area opens only if the comics did not ask for state 7.
    if (g_nextGameState == g_gameState && g_level->state == kLevelStatisticsClosed) {
        GameApp::storeLevelStatistics();
        const Profile* profile = currentProfile();
        unsigned levelIndex = profile != nullptr && profile->lastLevel >= 0 ? static_cast<unsigned>(profile->lastLevel) : 0;
        showComicsForLevel(levelIndex + 1);
        if (g_nextGameState != 7)
            GameApp::openMapOrCeremonialArea();
    }
}

} // namespace

bool GameApp::frame()
{
    // Nothing is stepped once the window is gone or closed or start-up has not finished.
    if (g_mainWindow == nullptr || g_mainWindow->open == 0 || !g_running)
        return false;
    uint32_t now = platform::timeGetTime();
    // Milliseconds, e.g. last 0xFFFFFFF0 and now 0x10 give 32. The step then runs, window messages
    // are pumped, and changed settings are saved last.
    uint32_t elapsed = now - lastFrameTime;  // unsigned: the wrap is harmless
    lastFrameTime = now;
    step(static_cast<float>(elapsed) * 0.001f);
    velmara::windowsystem::pumpMessages();
    saveChangedIni();
    return true;
}

void GameApp::step(float seconds)
{
    if (seconds > kMaxStep)
        seconds = kMaxStep;
    bool active = windowActive();
    if (active) {
        update(seconds);
        if (g_screenFade != nullptr)
            g_screenFade->advance(seconds);
        velmara::input::update(seconds);
    }
    // The pause banner fades in while the window is inactive. Its alpha and the screen fade both
    // scale volume group 3: pause 0.5 and fade 0.2 give 0.5 × 0.8 = 0.4.
    fadeWindow(!active, seconds, g_pauseBanner);
    float pause = g_pauseBanner != nullptr ? g_pauseBanner->getEffectiveAlpha() : 0.0f;
    float fade = g_screenFade != nullptr ? g_screenFade->value : 0.0f;
    velmara::sound::g_groupVolumes[3] = clampUnit((1.0f - pause) * (1.0f - fade));

    velmara::video::IDriver* driver = velmara::video::g_driver;
    // A scene is drawn only when the driver is ready and the pause banner is not fully opaque.
    // Otherwise the window gets the arrow cursor.
    if (driver != nullptr && driver->isReady() && pause < 1.0f) {
        if (driver->beginScene()) {
            draw();
            driver->present();
        }
    } else if (g_mainWindow != nullptr) {
        velmara::windowsystem::setCursor(velmara::windowsystem::CURSOR_ARROW, g_mainWindow);
    }
    // The frame counters and switchState run even while the window is inactive.
    velmara::updateFrameCounters();
    switchState();
}

void GameApp::switchState()
{
    // A pending state change is handled over several steps. Without a screen fade the state never
    // changes.
    if (g_gameState == g_nextGameState || g_screenFade == nullptr)
        return;
    // When no fade is running, the fade out is started and the switch waits.
    if (g_screenFade->speed <= 0.0f) {
        g_screenFade->startFadeOut(1.0f / ScreenFade::kOutSpeed);
        return;
    }
    // The switch happens only behind a full fade out.
    if (static_cast<double>(g_screenFade->value) < ScreenFade::kOutComplete)
        return;

    int32_t from = g_gameState;
    int32_t to = g_nextGameState;
    // Exit actions of the state being left.
    if (from == 1)
        deleteSplashShower();
    else if (from == 9)
        deleteLevel();
    else if (from == 5 && g_ceremonialArea != nullptr)
        g_ceremonialArea->release();  // no builders heard on the next screen

    // Leaving start-up (0), comics, loading or the level (7 and above) drops the level windows,
    // level and comics and builds the menu screens. Moving between menu screens (2 to 6) keeps
    // them.
    auto asForMainMenu = [from]() {
        if (from == 0 || from >= 7) {
            deleteLevelWindows();
            deleteLevel();
            deleteComics();
            createMenuScreens();
        }
    };
    switch (to) {
    case 1:
        createSplashShower();
        createMenuScreens();
        break;
    case 2:
        asForMainMenu();
        break;
    case 3:
        asForMainMenu();
        if (g_worldMap != nullptr)
            g_worldMap->enter();
        if (g_mainMenu != nullptr)
            g_mainMenu->playMusic();
        break;
    case 4:
        asForMainMenu();
        if (g_achievementsScreen != nullptr)
            g_achievementsScreen->refreshTotals(from == 3 ? 1 : (from == 2 ? 0 : 2));
        if (g_mainMenu != nullptr)
            g_mainMenu->playMusic();
        break;
    case 5:
        asForMainMenu();
        if (g_ceremonialArea != nullptr)
            g_ceremonialArea->tick((from == 3 || from == 7 || from == 9) ? 2 : (from == 4 ? 1 : 0));
        if (g_mainMenu != nullptr)
            g_mainMenu->playMusic();
        break;
    case 6:
        asForMainMenu();
        if (g_creditsScreen != nullptr)
            g_creditsScreen->restart();
        if (g_mainMenu != nullptr)
            g_mainMenu->playMusic();
        break;
    // The menus and the level go, and the comics start with one advance.
    case 7:
        deleteLevelWindows();
        deleteLevel();
        deleteMenuScreens();
        startComics();
        if (g_comics != nullptr)
            g_comics->advance();
        break;
    // Loading itself happens in update's state 8, once this fade out has completed.
    case 8:
        deleteComics();
        deleteMenuScreens();
        setLoadingText();
        break;
    // The level built during loading starts here.
    case 9:
        if (g_level != nullptr)
            g_level->start();
        break;
    default:
        break;
    }
    // What a level or a comics let go of (its pictures, unpacked files and
    // sounds) goes back to the system behind the black, rather than stay
    // resident for the rest of the session; the next screen is built by
    // now and has taken what it could reuse.
    if (from == 9 || from == 7)
        platform::releaseFreeHeapMemory();
    // The state entered, not the request: an entry action that fails (a
    // comics that does not load) asks for the next state, which must stay
    // pending so that its own entry actions run.
    g_gameState = to;
    // Every switch ends with a fade in.
    g_screenFade->startFadeIn(0.25f);
}

void GameApp::update(float seconds)
{
    // The cursor and the window mode key are handled before any state, and the cursor target point
    // is computed once for the frame.
    updateCursor(seconds);
    handleWindowModeKey();
    const Point point = cursorTargetPoint();
    switch (g_gameState) {
    case 1:
        updateSplashShower(seconds);
        break;
    case 2:
        // Under a modal, the main menu still updates but receives kCursorTaken in place of the
        // point.
        if (messageBoxShown()) {
            g_messageBox->update(seconds, point);
            if (g_mainMenu != nullptr)
                g_mainMenu->update(seconds, kCursorTaken);
        } else if (settingsMenuShown()) {
            g_settingsMenu->update(seconds, point);
            if (g_mainMenu != nullptr)
                g_mainMenu->update(seconds, kCursorTaken);
        } else if (g_mainMenu != nullptr) {
            g_mainMenu->update(seconds, point);
        }
        break;
    case 3:
        updateBubbleAndNotices(seconds, point);
        checkAchievements();
        if (g_worldMap != nullptr)
            g_worldMap->update(seconds, bubbleOpen() ? kCursorTaken : point);
        break;
    case 4:
        if (g_achievementsScreen != nullptr)
            g_achievementsScreen->update(seconds, point);
        break;
    case 5:
        updateBubbleAndNotices(seconds, point);
        if (g_ceremonialArea != nullptr)
            g_ceremonialArea->update(seconds, point);
        break;
    case 6:
        if (g_creditsScreen != nullptr)
            g_creditsScreen->updateTexts(seconds, point);
        break;
    case 7:
        if (g_comics != nullptr) {
            g_comics->update(seconds);
            if (g_comics->finished)
                openMapOrCeremonialArea();
        }
        break;
    case 8:
        // A loading step runs once per frame, only after the fade out has finished and no fade is
        // running. Example: progress 0.3, 0.7, then 1.0 requests state 9 on the third frame.
        if (g_screenFade != nullptr && g_screenFade->speed <= 0.0f && g_screenFade->isComplete()) {
            float progress = loadLevel();
            if (g_loadingScreen != nullptr)
                g_loadingScreen->setProgress(progress);
            if (progress >= 1.0f) {
                g_selectedLevel = nullptr;
                g_nextGameState = 9;
            }
        }
        if (g_loadingScreen != nullptr)
            g_loadingScreen->update(seconds, velmara::ui::NO_CURSOR);
        break;
    case 9:
        updateLevelFrame(seconds, point);
        break;
    default:
        break;
    }
    // Profile saving and save notices run after every state's update.
    saveProfileFiles(false);
    tellSaveNotices();
}

void GameApp::draw()
{
    using namespace velmara::video;
    IRender2D* render = gamevideo::renderer();
    // Everything down to the screen fade is drawn into the render target, which is then copied to
    // the back buffer. The cursor presenter draws afterwards, so the fade does not cover it.
    gamevideo::bindTarget(g_renderTarget, g_depthSurface);
    // Depth only: every screen draws its whole background.
    gamevideo::clearDepth();

    switch (g_gameState) {
    case 1:
        drawSplashShower();
        break;
    case 2:
        // Order gives layering: the settings menu and message box stand over the main menu.
        drawIfPresent(g_mainMenu);
        drawIfPresent(g_settingsMenu);
        drawIfPresent(g_messageBox);
        break;
    case 3:
        drawIfPresent(g_worldMap);
        drawIfPresent(g_tooltip);
        drawIfPresent(g_dialogBubble);
        drawIfPresent(g_achievementNotices);
        break;
    case 4:
        drawIfPresent(g_achievementsScreen);
        break;
    case 5:
        drawIfPresent(g_ceremonialArea);
        drawIfPresent(g_tooltip);
        drawIfPresent(g_dialogBubble);
        break;
    case 6:
        drawIfPresent(g_creditsScreen);
        break;
    case 7:
        if (g_comics != nullptr) {
            // The origin is reset after the comics so the pause banner and fade draw in screen
            // space.
            const velmara::ui::Point origin = g_comics->cameraOffset();
            if (render != nullptr)
                render->setOrigin(Point{origin.x, origin.y});
            g_comics->draw();
            if (render != nullptr)
                render->resetOrigin();
        }
        break;
    case 8:
        drawIfPresent(g_loadingScreen);
        break;
    case 9:
        drawLevelScene();
        break;
    default:
        break;
    }
    drawIfPresent(g_pauseBanner);
    drawIfPresent(g_screenFade);

    drawTargetOnBackBuffer();

    if (g_cursorState != nullptr)
        g_cursorState->drawCursorPresenter();
}

void GameApp::drawLevelScene()
{
    using namespace velmara::video;
    IRender2D* render = gamevideo::renderer();
    if (g_level != nullptr) {
        // The level draws with the camera origin in two masked passes, with the selection marker
        // between them. The object hint is also drawn at this origin.
        LevelPoint origin = Level::cameraOffset(g_level->camera);
        if (render != nullptr)
            render->setOrigin(Point{origin.x, origin.y});
        g_level->draw(0x0F);
        drawIfPresent(g_selectionMarker);
        g_level->draw(0x70);
        drawJobMarks(*g_level);
    }
    if (g_objectHint != nullptr && g_objectHint->isDrawn())
        g_objectHint->draw();
    // The panels below draw in screen coordinates.
    if (render != nullptr)
        render->resetOrigin();
    drawIfPresent(g_fireworksShow);
    drawIfPresent(g_mainBar);
    drawIfPresent(g_dropLabels);
    drawIfPresent(g_taskPanel);
    drawIfPresent(g_actionMenu);
    drawIfPresent(g_tradePanel);
    drawIfPresent(g_dialogBubble);
    drawIfPresent(g_achievementNotices);
    drawIfPresent(g_levelStartBanner);
    // The tooltip answers the pointer: the start banner's large text stands
    // over the map while the player looks for a first order, and must not
    // hide it.
    drawIfPresent(g_tooltip);
    // The completion image draws only once its timer is non-negative.
    if (g_levelCompleteImage != nullptr && g_levelCompleteImage->timer >= 0.0f)
        g_levelCompleteImage->draw();
    drawIfPresent(g_levelStatisticsWindow);
    // The modals draw last and in the reverse of updateLevelFrame's priority, so the message box
    // ends up topmost.
    drawIfPresent(g_inGameMenu);
    drawIfPresent(g_settingsMenu);
    drawIfPresent(g_messageBox);
}

} // namespace ruvo
