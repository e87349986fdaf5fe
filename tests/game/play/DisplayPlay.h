// The fixture of the plays on the X display: the game runs in this process
// on the display that DISPLAY names, through the real driver, with the
// packages of the build folder and its own data folder; the pointer and the
// keys move through the display server (XTEST), and the game sees them as
// SDL events, the way it sees a player's. The helpers read where things
// are, as a player sees them, and act on the display only.
#pragma once

#include "engine/filesystem/SystemFolders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "engine/video/TextLabel.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/ToScreenPoint.h"
#include "engine/windowsystem/WindowSystem.h"
#include "game/app/GameApp.h"
#include "game/app/GameWnd.h"
#include "game/app/Profile.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "game/app/SplashShower.h"
#include "game/app/StringTable.h"
#include "game/level/Level.h"
#include "game/level/LevelBuildingShopping.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"
#include "game/objects/Lake.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelExchangeCharacter.h"
#include "game/objects/LevelRock.h"
#include "game/objects/LevelTotem.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/CeremonialAreaScreen.h"
#include "game/ui/ContextButton.h"
#include "game/ui/Comics.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/InGameMenu.h"
#include "game/ui/MainBar.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/Tooltip.h"
#include "game/ui/TradePanel.h"
#include "game/ui/WorldMap.h"
#include "platform/d3dgl/Testing.h"
#include "platform/system/Clock.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"
#include "tests/game/play/DisplayInput.h"
#include "tests/support/ImageWriters.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class DisplayPlay : public ::testing::Test {
protected:
    // The game's step; the game takes no longer one.
    static constexpr float kFrame = 1.0f / 30.0f;

    explicit DisplayPlay(const char* instanceName) : m_instanceName(instanceName) {}

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display";
        if (!hands.isOpen())
            GTEST_SKIP() << "the display has no XTEST";
        ASSERT_TRUE(std::filesystem::exists(RUVO_BUILD_DIR "/data.dpak")) << "the packages are built with ruvo";
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        // A lock folder of the play's own: a game another program runs on
        // the machine does not make this one a second instance.
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
            m_runtimeFolder = runtime;
        setenv("XDG_RUNTIME_DIR", data.path().c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        velmara::filesystem::getKnownFolderPath();
        ruvo::GameApp::s_instanceName = m_instanceName;
        ruvo::GameApp::s_moduleFolderQuery = [] { return velmara::String(RUVO_BUILD_DIR "/"); };
        platform::beginMessageBoxScript({});
        m_watchdog = std::thread([this] { watchTheFrames(); });
    }
    void TearDown() override
    {
        m_playing = false;
        if (m_watchdog.joinable())
            m_watchdog.join();
        // A play that stopped half-way leaves no game behind for the next.
        if (m_started)
            stopGame();
        app.reset();
        platform::endMessageBoxScript();
        ruvo::GameApp::s_moduleFolderQuery = nullptr;
        unsetenv("XDG_DATA_HOME");
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        if (m_runtimeFolder.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", m_runtimeFolder.c_str(), 1);
    }

    // Bytes of a second of the recorded mix: 44.1 kHz, 16-bit stereo.
    static constexpr uintmax_t kMixSecond = 44100 * 4;

    // The game's sound mix goes to a raw file (16-bit stereo), as fast as
    // SDL's disk driver plays it; called before the game starts. From then
    // on the game's steps are held to the mix's clock: no frame steps it
    // past the time the mix has played, so that what the game starts and
    // ends is heard in the mix as a player hears it, however fast the
    // frames come.
    void recordTheMix()
    {
        m_mix = data.path() + "/mix.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_mix.c_str(), 1);
    }
    // Bytes of mixed sound written so far.
    uintmax_t mixed() const
    {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(m_mix, error);
        return error ? 0 : size;
    }

    // A game as the executable starts it; false when init fails.
    bool startGame()
    {
        // The game before lets go of the one-instance lock first.
        app.reset();
        app = std::make_unique<ruvo::GameApp>();
        app->versionMajor = 1;
        app->buildNumber = 344;
        m_started = app->init();
        m_looping = m_started;
        m_mixAtStart = mixed();
        m_framesOnTheMix = 0;
        return m_started;
    }
    // The game closed as the executable closes it.
    void stopGame()
    {
        // What the play looked at after each frame ends with its game, the
        // locals a look may hold with it.
        afterEachFrame = nullptr;
        m_started = false;
        app->shutdown();
    }

    // From here on each frame is a turn of the executable's run loop
    // (GameApp::frame): the time that really passed, and the ini file
    // written whenever a setting changed, as a player's game writes it.
    void runAsTheExecutable() { m_runLoop = true; }
    // False once the run loop has ended (the game quit or its window closed).
    bool looping() const { return m_looping; }

    void frame()
    {
        if (!m_mix.empty() && !m_runLoop)
            waitForTheMix();
        if (m_runLoop) {
            const uint32_t before = app->lastFrameTime;
            m_looping = app->frame() && m_looping;
            // The game steps no more than 0.04 s of the time that passed.
            m_gameTime += std::min(float(app->lastFrameTime - before) * 0.001f, 0.04f);
            platform::Sleep(1);
        } else {
            app->step(kFrame);
            m_gameTime += kFrame;
            velmara::windowsystem::pumpMessages();
        }
        // The game has taken the press in by now, in SDL's clock.
        if (m_pressUnseen) {
            m_lastPressTicks = SDL_GetTicks64();
            m_pressUnseen = false;
        }
        ++framesStepped;
        ++m_framesSeen;
        if (afterEachFrame)
            afterEachFrame();
    }
    // What a play looks at after every frame, whatever step it is taking.
    std::function<void()> afterEachFrame;
    template <class Done>
    bool framesUntil(Done done, int limit = 3000)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            frame();
        }
        return done();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }

    static SDL_Window* gameWindow() { return platform::sdlWindowOf(ruvo::g_mainWindow->window); }

    // The window pixel that shows a pixel of the game's target: the
    // target is drawn stretched over the window, so each axis is found by
    // itself.
    static velmara::ui::Point windowPixelOf(velmara::ui::Point target)
    {
        SDL_Window* window = gameWindow();
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        velmara::ui::Point best{0, 0};
        int32_t bestX = INT32_MAX, bestY = INT32_MAX;
        for (int32_t x = 0; x < width; ++x) {
            const int32_t off =
                std::abs(velmara::video::toScreenPoint(velmara::ui::Point{x, height / 2}).x - target.x);
            if (off < bestX) {
                bestX = off;
                best.x = x;
            }
        }
        for (int32_t y = 0; y < height; ++y) {
            const int32_t off = std::abs(velmara::video::toScreenPoint(velmara::ui::Point{width / 2, y}).y - target.y);
            if (off < bestY) {
                bestY = off;
                best.y = y;
            }
        }
        return best;
    }

    // The pointer over a target pixel at once; the game sees it at its
    // next frame.
    void moveTo(velmara::ui::Point target)
    {
        const velmara::ui::Point at = windowPixelOf(target);
        ASSERT_TRUE(hands.moveTo(gameWindow(), at.x, at.y));
    }
    // The pointer over a target pixel; a few frames let the game see it.
    void pointAt(velmara::ui::Point target)
    {
        moveTo(target);
        frames(3);
    }
    // Frames while the game's clock runs on by that many seconds (a
    // millisecond short counts: the frames' seconds add up in floats).
    void rest(float seconds)
    {
        const float until = m_gameTime + seconds - 0.001f;
        do
            frame();
        while (m_gameTime < until && (!m_runLoop || m_looping));
    }
    // A click as a person gives it: the pointer rests on the target 150 ms
    // of the game's time before the button goes down, and holds it 100 ms.
    void click(velmara::ui::Point target)
    {
        moveTo(target);
        rest(0.15f);
        press(target);
        rest(0.1f);
        hands.button(1, false);
        frames(2);
    }
    // A tap: the press and the release reach the game in one frame, as a
    // touchpad's tap or a quick finger gives them.
    void tap(velmara::ui::Point target)
    {
        moveTo(target);
        rest(0.15f);
        press(target);
        hands.button(1, false);
        hands.sync();
        frames(2);
    }
    // The button goes down. SDL counts a press near the last one within
    // half a second as the second of a double click, timed when the game
    // takes each in, which no person means by two clicks on two things:
    // such a press waits out the rest of that half second in SDL's clock
    // (on a busy machine the game may take the last press in late).
    void press(velmara::ui::Point target)
    {
        const velmara::ui::Point at = windowPixelOf(target);
        const int64_t dx = int64_t(at.x) - m_lastPress.x, dy = int64_t(at.y) - m_lastPress.y;
        // A game started again starts SDL's clock again, and its clicks.
        if (SDL_GetTicks64() < m_lastPressTicks)
            m_lastPressTicks = 0;
        if (dx * dx + dy * dy <= 32 * 32 && m_lastPressTicks != 0) {
            while (SDL_GetTicks64() < m_lastPressTicks + 520)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        hands.button(1, true);
        m_lastPress = at;
        m_pressUnseen = true;
    }
    // The open dialog read to its end as the player reads it, a click a
    // line on its speaker's portrait; false when it is still open after
    // maxLines clicks.
    bool clickThroughDialog(int maxLines = 16)
    {
        for (int line = 0; line < maxLines && ruvo::g_dialogBubble->isOpen(); ++line)
            click(velmara::ui::Point{ruvo::g_dialogBubble->portrait.x, ruvo::g_dialogBubble->portrait.y});
        return !ruvo::g_dialogBubble->isOpen();
    }
    // The comics that a new player or a won level leads to, read to their
    // end as a player reads them: a click on each picture once it is fully
    // shown. The clicks it took; -1 when no comics came or it still shows
    // after maxClicks clicks.
    int clickThroughComics(int maxClicks = 12)
    {
        if (!framesUntil([] { return ruvo::g_gameState == 7 && ruvo::g_comics != nullptr && screenClear(); }, 200))
            return -1;
        auto over = [] { return ruvo::g_comics == nullptr || ruvo::g_nextGameState != 7; };
        int clicks = 0;
        for (; clicks < maxClicks && !over(); ++clicks) {
            framesUntil([&over] { return over() || (!ruvo::g_comics->leaving && ruvo::g_comics->fade >= 1.0f); }, 120);
            if (over())
                break;
            click(velmara::ui::Point{ruvo::g_renderTargetWidth / 2, ruvo::g_renderTargetHeight / 3});
            framesUntil([&over] { return over() || ruvo::g_comics->fade <= 0.0f || !ruvo::g_comics->leaving; }, 120);
        }
        return over() ? clicks : -1;
    }
    void press(unsigned long key)
    {
        hands.key(key, true);
        frames(2);
        hands.key(key, false);
        frames(2);
    }
    // Typed on the keyboard, a key stroke a character.
    void type(const char* text)
    {
        for (const char* c = text; *c != 0; ++c) {
            ASSERT_TRUE(hands.character(static_cast<unsigned char>(*c), true)) << "no key types '" << *c << "'";
            frames(1);
            hands.character(static_cast<unsigned char>(*c), false);
            frames(1);
        }
    }
    static velmara::ui::Point middleOf(const velmara::ui::Widget* widget)
    {
        const velmara::ui::Point at = widget->getAbsolutePosition();
        return velmara::ui::Point{at.x + widget->size.width / 2, at.y + widget->size.height / 2};
    }
    void clickWidget(const velmara::ui::Widget* widget)
    {
        ASSERT_NE(widget, nullptr);
        click(middleOf(widget));
    }
    // In the open in-game menu, a button and Yes in its question.
    void leaveFromTheMenu(const char* button)
    {
        ASSERT_TRUE(framesUntil([] { return shownAndOpaque(ruvo::g_inGameMenu); }, 30));
        clickWidget(ruvo::g_inGameMenu->findChild(button));
        ASSERT_TRUE(framesUntil([] { return shownAndOpaque(ruvo::g_messageBox); }, 30));
        clickWidget(ruvo::g_messageBox->yes);
    }

    // A target pixel over the cell that no window covers: for bare ground
    // only; objects are aimed at where they are drawn (aimAtBase).
    static bool aimAtCell(uint32_t cell, velmara::ui::Point* cursor)
    {
        using ruvo::LevelGrid;
        const ruvo::GridPoint corner = LevelGrid::cellToScreen(cell);
        const ruvo::GridPoint middle{corner.x - (LevelGrid::s_cellStep.x + LevelGrid::s_rowStep.x) / 2,
                                     corner.y - (LevelGrid::s_cellStep.y + LevelGrid::s_rowStep.y) / 2};
        const ruvo::LevelPoint camera = ruvo::g_level->cameraOffset();
        for (int32_t reach = 0; reach < 40; ++reach) {
            for (int32_t dy = -reach; dy <= reach; ++dy) {
                for (int32_t dx = -reach; dx <= reach; ++dx) {
                    const velmara::ui::Point screen{middle.x + dx - camera.x, middle.y + dy - camera.y};
                    if (screen.x < 0 || screen.x >= ruvo::g_renderTargetWidth || screen.y < 0 ||
                        screen.y >= ruvo::g_renderTargetHeight ||
                        (ruvo::g_mainBar != nullptr && ruvo::g_mainBar->containsPoint(screen)))
                        continue;
                    if (LevelGrid::screenToCell(middle.x + dx, middle.y + dy) == cell) {
                        *cursor = screen;
                        return true;
                    }
                }
            }
        }
        return false;
    }

    static bool screenClear() { return ruvo::g_screenFade != nullptr && ruvo::g_screenFade->value <= FLT_EPSILON; }
    static bool shownAndOpaque(const velmara::ui::Widget* window)
    {
        return window != nullptr && velmara::ui::Widget::isShownWithParents(window) &&
               window->getEffectiveAlpha() >= 0.999f;
    }

    // Past the logos as a player gets past them: Escape on each, then the
    // menu once the fade has cleared. The frames it took.
    int skipTheLogos()
    {
        const int before = framesStepped;
        // The keys go to the window under the pointer.
        moveTo(velmara::ui::Point{ruvo::g_renderTargetWidth / 2, ruvo::g_renderTargetHeight / 2});
        for (int i = 0; i < 60 && ruvo::g_gameState == 1; ++i) {
            if (ruvo::g_splashShower != nullptr && ruvo::g_nextGameState == 1)
                press(XK_Escape);
            else
                frame();
        }
        EXPECT_TRUE(framesUntil([] { return ruvo::g_gameState == 2 && screenClear(); }, 200));
        return framesStepped - before;
    }

    // On from a won level to the world map as the player goes: a win with
    // the best result first shows its statue rising in the ceremonial
    // area, whose greeting is read and whose back button leads on once the
    // statue stands. False when the map is not reached.
    bool onToTheMap(int limit = 400)
    {
        const int last = framesStepped + limit;
        while (framesStepped < last) {
            if (ruvo::g_gameState == 3 && screenClear())
                return true;
            if (ruvo::g_gameState == 5 && ruvo::g_nextGameState == 5 && screenClear() &&
                ruvo::g_ceremonialArea != nullptr) {
                if (ruvo::g_dialogBubble->isOpen() && !clickThroughDialog())
                    return false;
                if (!framesUntil([] { return !ruvo::statuesCompleted(); }, 150))
                    return false;
                clickWidget(ruvo::g_ceremonialArea->leftPart->backButton);
                continue;
            }
            frame();
        }
        return ruvo::g_gameState == 3 && screenClear();
    }

    // The target pixel in the middle of a world map level button as drawn.
    static velmara::ui::Point onTarget(const ruvo::WorldMapLevelButton& button)
    {
        const velmara::ui::Point offset = ruvo::g_worldMap->cameraOffset();
        velmara::ui::Point at{button.base.x, button.base.y};
        if (const velmara::video::AtlasFrame* frame = button.base.currentFrame()) {
            at.x += frame->offsetX + (frame->right - frame->left) / 2;
            at.y += frame->offsetY + (frame->bottom - frame->top) / 2;
        }
        return velmara::ui::Point{at.x + offset.x, at.y + offset.y};
    }

    // A target pixel of a level's button on the world map that no other
    // open level's button covers (the buttons of one island stand close
    // together), as near its middle as there is one: on the button itself
    // when it is open.
    static velmara::ui::Point onlyOn(const ruvo::WorldMapLevelButton& button)
    {
        const velmara::ui::Point middle = onTarget(button);
        const velmara::ui::Point offset = ruvo::g_worldMap->cameraOffset();
        for (int32_t reach = 0; reach < 40; ++reach) {
            for (int32_t dy = -reach; dy <= reach; ++dy) {
                for (int32_t dx = -reach; dx <= reach; ++dx) {
                    const velmara::ui::Point at{middle.x + dx, middle.y + dy};
                    const velmara::video::Point map{at.x - offset.x, at.y - offset.y};
                    const bool others = std::any_of(
                        ruvo::g_worldMap->buttons.begin(), ruvo::g_worldMap->buttons.end(),
                        [&](const ruvo::WorldMapLevelButton& other) {
                            return &other != &button && other.isOpen() && other.base.hitTest(map);
                        });
                    if (!others && (!button.isOpen() || button.base.hitTest(map)))
                        return at;
                }
            }
        }
        return middle;
    }

    // The target pixel in the middle of a level sprite's drawn frame, when
    // it lies on the target and no window covers it.
    static bool aimAtSprite(const velmara::video::Sprite& sprite, velmara::ui::Point* cursor)
    {
        const velmara::video::AtlasFrame* frame = sprite.currentFrame();
        if (frame == nullptr)
            return false;
        const ruvo::LevelPoint camera = ruvo::g_level->cameraOffset();
        *cursor = velmara::ui::Point{sprite.x + frame->offsetX + (frame->right - frame->left) / 2 - camera.x,
                                     sprite.y + frame->offsetY + (frame->bottom - frame->top) / 2 - camera.y};
        return cursor->x >= 0 && cursor->x < ruvo::g_renderTargetWidth && cursor->y >= 0 &&
               cursor->y < ruvo::g_renderTargetHeight && !ruvo::g_mainBar->containsPoint(*cursor);
    }
    // A drawn rectangle of the target, right and bottom exclusive.
    struct Area {
        int32_t left, top, right, bottom;
    };
    // What the screen shows of an object's picture: the window pixels that
    // change while its main and extra sprites are left out of one frame,
    // inside their drawn frames.
    struct ShownPicture {
        std::vector<velmara::ui::Point> ink;  // window pixels well inside it
        Area bounds{};                        // target pixels
        velmara::ui::Point middle{};          // the ink nearest its middle
        // The target pixel of the ink nearest a target pixel, among the
        // target pixels the test accepts; the target itself without any.
        template <class Accept>
        velmara::ui::Point nearest(velmara::ui::Point target, Accept accept) const
        {
            const velmara::ui::Point at = windowPixelOf(target);
            int64_t best = INT64_MAX;
            velmara::ui::Point found = target;
            for (const velmara::ui::Point pixel : ink) {
                const int64_t d = int64_t(pixel.x - at.x) * (pixel.x - at.x) + int64_t(pixel.y - at.y) * (pixel.y - at.y);
                if (d >= best)
                    continue;
                const velmara::ui::Point point = velmara::video::toScreenPoint(pixel);
                if (accept(point)) {
                    best = d;
                    found = point;
                }
            }
            return found;
        }
        velmara::ui::Point nearest(velmara::ui::Point target) const
        {
            return nearest(target, [](velmara::ui::Point) { return true; });
        }
    };
    // The sprites that draw an object's picture, not its shadow on the
    // ground, which takes no click: a totem draws its pole with a sprite of
    // its own over the stones of its main one, and a rock its idle look
    // over its whole body.
    static std::vector<velmara::video::Sprite*> pictureSprites(ruvo::LevelObject& object)
    {
        std::vector<velmara::video::Sprite*> sprites;
        for (velmara::video::Sprite* sprite : {object.mainSprite, object.extraSprite}) {
            if (sprite != nullptr && sprite->mode != velmara::video::Sprite::kModeShadow)
                sprites.push_back(sprite);
        }
        if (auto* totem = dynamic_cast<ruvo::LevelTotem*>(&object))
            sprites.push_back(&totem->totem);
        if (auto* rock = dynamic_cast<ruvo::LevelRock*>(&object))
            sprites.push_back(&rock->idleSprite);
        return sprites;
    }
    // The screen after a frame without these objects' pictures (not their
    // shadows, which lie under every picture).
    platform::d3dgl::testing::Pixels screenWithout(std::initializer_list<ruvo::LevelObject*> hidden)
    {
        std::vector<std::pair<velmara::video::Sprite*, uint8_t>> kept;
        for (ruvo::LevelObject* object : hidden) {
            for (velmara::video::Sprite* sprite : pictureSprites(*object))
                kept.emplace_back(sprite, std::exchange(sprite->alpha, uint8_t(0)));
        }
        frame();
        const platform::d3dgl::testing::Pixels shot = screen();
        for (const auto& [sprite, alpha] : kept)
            sprite->alpha = alpha;
        return shot;
    }
    // False when the screen shows too little of the object.
    bool shownPicture(const ruvo::LevelObject& object, ShownPicture* picture)
    {
        auto& shownObject = const_cast<ruvo::LevelObject&>(object);
        Area all{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const velmara::video::Sprite* sprite : pictureSprites(shownObject)) {
            if (sprite->currentFrame() == nullptr)
                continue;
            const Area at = drawnBounds(*sprite);
            all = Area{std::min(all.left, at.left), std::min(all.top, at.top), std::max(all.right, at.right),
                       std::max(all.bottom, at.bottom)};
        }
        if (all.right <= all.left || all.bottom <= all.top)
            return false;
        // Shown in two frames, and in the one after it was left out: what
        // changes from one to the next over the object's frame (sparks, a
        // fading hint, drifting fog, a worker's step) is no part of it.
        const platform::d3dgl::testing::Pixels again = screen();
        frame();
        const platform::d3dgl::testing::Pixels shown = screen();
        const platform::d3dgl::testing::Pixels without = screenWithout({&shownObject});
        // What changed while the object was left out (a worker by it taking
        // his next step) shows in the frame after too.
        frame();
        const platform::d3dgl::testing::Pixels last = screen();
        const velmara::ui::Point from = windowPixelOf(velmara::ui::Point{all.left, all.top});
        const velmara::ui::Point to = windowPixelOf(velmara::ui::Point{all.right, all.bottom});
        ShownPicture found;
        Area box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        // The object's pixels in the area, then those of them well inside
        // what it shows: a pixel at the edge of its picture may as well
        // belong to what stands beside it.
        const int32_t left = std::max(from.x, 0), top = std::max(from.y, 0);
        const int32_t width = std::max(std::min(to.x, int32_t(shown.width)) - left, 0);
        const int32_t height = std::max(std::min(to.y, int32_t(shown.height)) - top, 0);
        std::vector<uint8_t> mask(size_t(width) * size_t(height), 0);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t pixel = shown.at(unsigned(left + x), unsigned(top + y));
                mask[size_t(y) * size_t(width) + size_t(x)] =
                    !near(pixel, without.at(unsigned(left + x), unsigned(top + y)), 24) &&
                    near(pixel, again.at(unsigned(left + x), unsigned(top + y)), 24) &&
                    near(pixel, last.at(unsigned(left + x), unsigned(top + y)), 24);
            }
        }
        const auto inked = [&](int32_t x, int32_t y) {
            return x >= 0 && x < width && y >= 0 && y < height && mask[size_t(y) * size_t(width) + size_t(x)] != 0;
        };
        constexpr int32_t kInside = 2;
        std::vector<velmara::ui::Point> inside;
        int64_t sumX = 0, sumY = 0;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (!inked(x, y))
                    continue;
                found.ink.push_back(velmara::ui::Point{left + x, top + y});
                box = Area{std::min(box.left, left + x), std::min(box.top, top + y), std::max(box.right, left + x + 1),
                           std::max(box.bottom, top + y + 1)};
                sumX += left + x;
                sumY += top + y;
                bool whole = true;
                for (int32_t dy = -kInside; dy <= kInside && whole; ++dy) {
                    for (int32_t dx = -kInside; dx <= kInside && whole; ++dx)
                        whole = inked(x + dx, y + dy);
                }
                if (whole)
                    inside.push_back(velmara::ui::Point{left + x, top + y});
            }
        }
        // A few pixels are what moved elsewhere in the frame, not the object.
        if (found.ink.size() < 50)
            return false;
        const int64_t count = int64_t(found.ink.size());
        const velmara::ui::Point topLeft = velmara::video::toScreenPoint(velmara::ui::Point{box.left, box.top});
        const velmara::ui::Point bottomRight = velmara::video::toScreenPoint(velmara::ui::Point{box.right, box.bottom});
        found.bounds = Area{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        if (!inside.empty())
            found.ink = std::move(inside);
        found.middle = found.nearest(
            velmara::video::toScreenPoint(velmara::ui::Point{int32_t(sumX / count), int32_t(sumY / count)}));
        *picture = std::move(found);
        return true;
    }
    // The target pixel of an object's picture nearest the middle of what
    // the screen shows of it (shownPicture), when it lies on the target and
    // no window covers it.
    bool aimAtPicture(const ruvo::LevelObject& object, velmara::ui::Point* cursor)
    {
        ShownPicture picture;
        if (!shownPicture(object, &picture))
            return false;
        *cursor = picture.middle;
        return cursor->x >= 0 && cursor->x < ruvo::g_renderTargetWidth && cursor->y >= 0 &&
               cursor->y < ruvo::g_renderTargetHeight && !ruvo::g_mainBar->containsPoint(*cursor);
    }
    // The level's pictures end this far below the middle of their base,
    // centred on it across: the base of what stands on the map is read off
    // the drawn frame.
    static constexpr int32_t kBaseAboveFrameBottom = 38;
    // A figure's feet stand just above the point his picture starts from.
    static constexpr int32_t kFeetAboveOrigin = 3;
    // The target pixel on the middle of an object's drawn base, when it lies
    // on the target and no window covers it.
    static bool aimAtBase(const ruvo::LevelObject& object, velmara::ui::Point* cursor)
    {
        const velmara::video::Sprite* sprite = object.mainSprite;
        const velmara::video::AtlasFrame* frame = sprite != nullptr ? sprite->currentFrame() : nullptr;
        if (frame == nullptr)
            return false;
        const ruvo::LevelPoint camera = ruvo::g_level->cameraOffset();
        *cursor = velmara::ui::Point{
            sprite->x + frame->offsetX + (frame->right - frame->left) / 2 - camera.x,
            sprite->y + frame->offsetY + (frame->bottom - frame->top) - kBaseAboveFrameBottom - camera.y};
        // A figure's picture starts between his feet, on his cell's middle.
        if (dynamic_cast<const ruvo::LevelExchangeCharacter*>(&object) != nullptr)
            *cursor = velmara::ui::Point{sprite->x - camera.x, sprite->y - kFeetAboveOrigin - camera.y};
        // A lake's water lies round its cell's middle: it is clicked there.
        if (dynamic_cast<const ruvo::Lake*>(&object) != nullptr && object.shadowSprite != nullptr)
            return aimAtSprite(*object.shadowSprite, cursor);
        return cursor->x >= 0 && cursor->x < ruvo::g_renderTargetWidth && cursor->y >= 0 &&
               cursor->y < ruvo::g_renderTargetHeight && !ruvo::g_mainBar->containsPoint(*cursor);
    }
    // The target pixel in the middle of the window pixels of a colour (each
    // channel within the tolerance) that a shot shows inside a target
    // rectangle (right and bottom exclusive); false without any.
    static bool middleOfColour(const platform::d3dgl::testing::Pixels& shot, velmara::ui::Point topLeft,
                               velmara::ui::Point bottomRight, uint32_t colour, int tolerance,
                               velmara::ui::Point* cursor)
    {
        const velmara::ui::Point a = windowPixelOf(topLeft), b = windowPixelOf(bottomRight);
        int64_t sumX = 0, sumY = 0, count = 0;
        for (int32_t y = std::max(a.y, 0); y < std::min(b.y, int32_t(shot.height)); ++y) {
            for (int32_t x = std::max(a.x, 0); x < std::min(b.x, int32_t(shot.width)); ++x) {
                const uint32_t c = shot.at(unsigned(x), unsigned(y));
                bool near = true;
                for (int shift = 0; shift <= 16; shift += 8)
                    near = near && std::abs(int((c >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= tolerance;
                if (near) {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
            }
        }
        if (count == 0)
            return false;
        *cursor = velmara::video::toScreenPoint(velmara::ui::Point{int32_t(sumX / count), int32_t(sumY / count)});
        return true;
    }

    // The building site's dug ground.
    static constexpr uint32_t kDugGround = 0xB98A52;
    // The target pixel in the middle of the pixels of a colour that the
    // screen shows inside an object's drawn frame: the plot of a building
    // site found by its dug ground.
    static bool aimAtDrawnColour(const ruvo::LevelObject& object, uint32_t colour, velmara::ui::Point* cursor)
    {
        const velmara::video::Sprite* sprite = object.mainSprite;
        const velmara::video::AtlasFrame* frame = sprite != nullptr ? sprite->currentFrame() : nullptr;
        platform::d3dgl::testing::Pixels shot;
        if (frame == nullptr || !platform::d3dgl::testing::readBackBuffer(shot))
            return false;
        const ruvo::LevelPoint camera = ruvo::g_level->cameraOffset();
        const velmara::ui::Point topLeft{sprite->x + frame->offsetX - camera.x, sprite->y + frame->offsetY - camera.y};
        const velmara::ui::Point bottomRight{topLeft.x + (frame->right - frame->left),
                                             topLeft.y + (frame->bottom - frame->top)};
        return middleOfColour(shot, topLeft, bottomRight, colour, 22, cursor) &&
               !ruvo::g_mainBar->containsPoint(*cursor);
    }

    // The middle of a drop's picture once it has landed.
    static bool aimAtDrop(const ruvo::LevelDrop& drop, velmara::ui::Point* cursor)
    {
        if (drop.taken || drop.released || drop.timer > 0.0f)
            return false;
        return aimAtSprite(drop.sprite, cursor);
    }

    // Something on the screen that offers its one order, or the repair or
    // cure its button shows, shows none running, and whose order the stock covers;
    // the pixel to click it: its base, or its button's icon.
    static ruvo::LevelObject* nextToOrder(velmara::ui::Point* cursor)
    {
        for (ruvo::LevelObject* object : ruvo::g_level->objects) {
            // What the fog hides waits for a totem's light.
            if (object->decoration || object->replaced || object->actionRunning || object->hideContextButton ||
                object->disabled)
                continue;
            if (ruvo::g_level->isObjectEngaged(object))
                continue;
            const uint32_t mask = object->getActionMask();
            if (mask == 1 && ruvo::g_level->getAvailableActions(object, 1) == 1 && aimAtBase(*object, cursor))
                return object;
            // The one order its drawn button shows: a repair, a cure.
            if (object->contextButton != nullptr && mask != 0 && object->contextButton->id == mask &&
                ruvo::g_level->getAvailableActions(object, mask) == mask &&
                aimAtSprite(object->contextButton->icon, cursor))
                return object;
        }
        return nullptr;
    }

    // The first object of the kind on the level that has not been replaced.
    template <class T>
    static T* firstOf()
    {
        for (ruvo::LevelObject* object : ruvo::g_level->objects) {
            if (T* found = dynamic_cast<T*>(object); found != nullptr && !found->replaced)
                return found;
        }
        return nullptr;
    }

    // One frame of the level's player: the pointer over the newest drop in
    // sight, else, once the pause since the last order is over, a click on
    // the next thing to order, else a frame as it is. True when it ordered.
    bool playerStep(int pause)
    {
        velmara::ui::Point cursor{};
        for (auto it = ruvo::g_level->drops.rbegin(); it != ruvo::g_level->drops.rend(); ++it) {
            if (aimAtDrop(**it, &cursor)) {
                moveTo(cursor);
                m_dropPlace = drawnBounds((*it)->sprite);
                frame();
                return false;
            }
        }
        ruvo::LevelObject* next = framesStepped >= m_nextLook ? nextToOrder(&cursor) : nullptr;
        if (next != nullptr) {
            // The place of a drop just taken keeps a click there for the
            // drop as long as the pointer rests on it: where the next thing
            // lies under it, or where the last click gave nothing (a drop
            // may have landed under the resting pointer and been taken),
            // the pointer looks aside half a second first, as a player's
            // does when a click gave nothing.
            const Area& place = m_dropPlace;
            if (m_clickGaveNothing || (cursor.x >= place.left - 4 && cursor.x < place.right + 4 &&
                                       cursor.y >= place.top - 4 && cursor.y < place.bottom + 4))
                lookAside();
            m_dropPlace = Area{0, 0, 0, 0};
            click(cursor);
            m_clickGaveNothing = !next->actionRunning && !ruvo::g_level->isObjectEngaged(next);
            m_nextLook = framesStepped + pause;
            return true;
        }
        frame();
        return false;
    }

    // From here on the level's player takes drops but gives no more orders.
    void giveNoMoreOrders() { m_nextLook = std::numeric_limits<int>::max(); }

    // Whether two pixels are alike, each channel within the tolerance.
    static bool near(uint32_t a, uint32_t b, int tolerance)
    {
        for (int shift = 0; shift <= 16; shift += 8) {
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
                return false;
        }
        return true;
    }
    // The pause between the level player's orders, in frames.
    static constexpr int kOrderPause = 20;
    // Where a level sprite's frame is drawn, in target pixels.
    static Area drawnBounds(const velmara::video::Sprite& sprite, bool onMap = true)
    {
        const velmara::video::AtlasFrame* frame = sprite.currentFrame();
        if (frame == nullptr)
            return Area{0, 0, 0, 0};
        const ruvo::LevelPoint camera = onMap ? ruvo::g_level->cameraOffset() : ruvo::LevelPoint{0, 0};
        const int32_t x = sprite.x + sprite.offsetX - camera.x + frame->offsetX - sprite.pivotX;
        const int32_t y = sprite.y + sprite.offsetY - camera.y + frame->offsetY - sprite.pivotY;
        return Area{x, y, x + (frame->right - frame->left), y + (frame->bottom - frame->top)};
    }
    // The strong red, the strong green and the dark brown pixels of a target
    // area of a shot: a price the stock cannot pay is written in red, one it
    // pays in green, the texts on parchment in brown.
    struct Ink {
        int red = 0;
        int green = 0;
        int dark = 0;  // the dark brown of the texts on parchment
    };
    static Ink inkIn(const platform::d3dgl::testing::Pixels& shot, const Area& area)
    {
        const velmara::ui::Point from = windowPixelOf(velmara::ui::Point{area.left, area.top});
        const velmara::ui::Point to = windowPixelOf(velmara::ui::Point{area.right, area.bottom});
        Ink ink;
        for (int32_t y = std::max(from.y, 0); y < std::min(to.y, int32_t(shot.height)); ++y) {
            for (int32_t x = std::max(from.x, 0); x < std::min(to.x, int32_t(shot.width)); ++x) {
                const uint32_t c = shot.at(unsigned(x), unsigned(y));
                const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
                ink.red += r > 170 && g < 90 && b < 70;
                ink.green += g > 100 && r < 90 && b < 90;
                ink.dark += r < 110 && g < 80 && b < 60;
            }
        }
        return ink;
    }
    // How many window pixels of a target area differ between two shots.
    static int differing(const platform::d3dgl::testing::Pixels& a, const platform::d3dgl::testing::Pixels& b,
                         const Area& area, int tolerance = 24)
    {
        const velmara::ui::Point from = windowPixelOf(velmara::ui::Point{area.left, area.top});
        const velmara::ui::Point to = windowPixelOf(velmara::ui::Point{area.right, area.bottom});
        int count = 0;
        for (int32_t y = std::max(from.y, 0); y < std::min(to.y, int32_t(a.height)); ++y) {
            for (int32_t x = std::max(from.x, 0); x < std::min(to.x, int32_t(a.width)); ++x)
                count += near(a.at(unsigned(x), unsigned(y)), b.at(unsigned(x), unsigned(y)), tolerance) ? 0 : 1;
        }
        return count;
    }
    // The middle of a ring button's icon as drawn.
    static bool ringButton(uint32_t action, velmara::ui::Point* cursor)
    {
        for (const ruvo::ActionMenu::ActionButton& button : ruvo::g_actionMenu->buttons) {
            if (button.action != action)
                continue;
            const Area at = drawnBounds(button.icon, false);
            *cursor = velmara::ui::Point{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
            return at.right > at.left;
        }
        return false;
    }
    // A click on the middle of the shop's picture opens its ring of offers.
    bool openRing(const ruvo::LevelBuildingShopping& shop)
    {
        velmara::ui::Point on{};
        if (!aimAtPicture(shop, &on))
            return false;
        click(on);
        return framesUntil([] { return ruvo::g_tradePanel->isOpen() && ruvo::g_tradePanel->openDelay <= 0.0f; },
                           60);
    }
    // The middle of an offer's disc as drawn on the open ring.
    static bool offerDisc(uint32_t bit, velmara::ui::Point* cursor)
    {
        for (const ruvo::TradePanel::TradeOffer& offer : ruvo::g_tradePanel->offers) {
            if (offer.bit != bit)
                continue;
            const Area at = drawnBounds(offer.disc, false);
            *cursor = velmara::ui::Point{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
            return at.right > at.left;
        }
        return false;
    }
    // The shop's ring opened and the offer clicked; true once its trade
    // runs.
    bool trade(ruvo::LevelBuildingShopping& shop, uint32_t bit, const char* shot = nullptr)
    {
        if (!openRing(shop))
            return false;
        frames(5);
        if (shot != nullptr)
            shoot(shot);
        velmara::ui::Point disc{};
        if (!offerDisc(bit, &disc))
            return false;
        click(disc);
        return framesUntil(
            [&shop] { return shop.actionRunning && shop.actionBit == ruvo::LevelBuildingShopping::kTradeBit; }, 30);
    }
    // A click on the middle of the object's picture, then on the ring's
    // button of the order; false when the ring or the button does not show.
    bool orderOnTheRing(const ruvo::LevelObject& object, uint32_t action, const char* shot)
    {
        velmara::ui::Point on{};
        return aimAtPicture(object, &on) && orderOnTheRingAt(on, action, shot);
    }
    // The bottom middle of the target, where the levels place nothing.
    static velmara::ui::Point restingPlace()
    {
        return velmara::ui::Point{ruvo::g_renderTargetWidth / 2, ruvo::g_renderTargetHeight - 60};
    }
    // The pointer at the resting place for half a second of the game's
    // time: the place of a drop just taken no longer keeps a click.
    void lookAside()
    {
        moveTo(restingPlace());
        rest(0.5f);
    }
    // The drops lying at a target pixel taken as a player takes them, by
    // passing over them, and the pointer aside half a second: the place of
    // a drop just taken keeps the click, and the promise, for the drop.
    void clearDropsAt(velmara::ui::Point on)
    {
        pointAt(on);
        framesUntil(
            [on] {
                return ruvo::g_level == nullptr ||
                       ruvo::g_level->findDropAt(ruvo::g_level->mapPoint(ruvo::LevelPoint{on.x, on.y})) == nullptr;
            },
            300);
        lookAside();
    }
    // A click (or a tap) on a target pixel of an object, once the drops
    // lying there are taken; true once its ring of buttons has grown in.
    bool openRingAt(velmara::ui::Point on, bool tapped = false)
    {
        clearDropsAt(on);
        if (tapped)
            tap(on);
        else
            click(on);
        return framesUntil([] { return ruvo::g_actionMenu->isOpen() && ruvo::g_actionMenu->openDelay <= 0.0f; },
                           30);
    }
    // The same with the click on a target pixel of the object.
    bool orderOnTheRingAt(velmara::ui::Point on, uint32_t action, const char* shot, bool tapped = false)
    {
        if (!openRingAt(on, tapped))
            return false;
        frames(8);
        if (shot != nullptr)
            shoot(shot);
        velmara::ui::Point button{};
        if (!ringButton(action, &button))
            return false;
        click(button);
        return true;
    }
    // Frames of the player's own play (palms and drops) until done.
    template <class Done>
    bool playUntil(Done done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            playerStep(kOrderPause);
        }
        return done();
    }
    // How plainly a drop lying on the map shows against what lies under it:
    // the share (0..1) of the window pixels of its drawn frame that the drops
    // change strongly, some channel by more than 64, read from the screen
    // with the drops drawn, hidden for a frame (all of them: another may lie
    // under this one), and drawn again. The pointer must be off them.
    double dropStandsOut(const ruvo::LevelDrop& drop)
    {
        const Area area = drawnBounds(drop.sprite);
        const platform::d3dgl::testing::Pixels shown = screen();
        // Only the drops that lie: one released fades out by its alpha, and
        // the level takes it away once that is gone.
        std::vector<std::pair<ruvo::LevelDrop*, float>> lying;
        for (ruvo::LevelDrop* each : ruvo::g_level->drops) {
            if (each->taken || each->released)
                continue;
            lying.emplace_back(each, each->alpha);
            each->alpha = 0.0f;
        }
        frame();
        const platform::d3dgl::testing::Pixels hidden = screen();
        for (const auto& [each, alpha] : lying)
            each->alpha = alpha;
        frame();
        const platform::d3dgl::testing::Pixels again = screen();
        const velmara::ui::Point from = windowPixelOf(velmara::ui::Point{area.left, area.top});
        const velmara::ui::Point to = windowPixelOf(velmara::ui::Point{area.right, area.bottom});
        int strong = 0, all = 0;
        for (int32_t y = std::max(from.y, 0); y < std::min(to.y, int32_t(shown.height)); ++y) {
            for (int32_t x = std::max(from.x, 0); x < std::min(to.x, int32_t(shown.width)); ++x) {
                const uint32_t under = hidden.at(unsigned(x), unsigned(y));
                ++all;
                strong += !near(shown.at(unsigned(x), unsigned(y)), under, 64) &&
                          !near(again.at(unsigned(x), unsigned(y)), under, 64);
            }
        }
        return all > 0 ? double(strong) / all : 0.0;
    }
    // The share of a drop's frame that must stand out: the bare resources,
    // which looked like the stones, logs or soil they lay on at the foot of
    // the quarry, the grove and the field, measured a fifth or less there.
    static constexpr double kPlainDrop = 0.26;
    // The drop an object lets fall at its own foot (the last of a batch,
    // which does not fly off) once it has landed there and lies untaken;
    // null while there is none.
    static ruvo::LevelDrop* dropAtTheFootOf(const ruvo::LevelObject* source)
    {
        for (ruvo::LevelDrop* drop : ruvo::g_level->drops) {
            if (drop->source == source && drop->distance == 0.0f && drop->timer <= 0.0f && !drop->taken &&
                !drop->released)
                return drop;
        }
        return nullptr;
    }
    // What a label shows, its characters outside ASCII as '?'.
    static std::string shownText(const velmara::video::TextLabel& label)
    {
        std::string text;
        if (const char16_t* units = label.text()) {
            for (; *units != 0; ++units)
                text.push_back(*units < 0x80 ? char(*units) : '?');
        }
        return text;
    }
    // The screen as the player sees it now.
    static platform::d3dgl::testing::Pixels screen()
    {
        platform::d3dgl::testing::Pixels shot;
        EXPECT_TRUE(platform::d3dgl::testing::readBackBuffer(shot));
        return shot;
    }
    // Mara, who has won the levels before the open one with three coins
    // each and plays with the music off.
    void writeReturningPlayer(unsigned openLevel)
    {
        ruvo::Profile profile{};
        profile.reset();
        profile.setName("Mara");
        for (unsigned k = 0; k < openLevel; ++k)
            profile.raiseLevelResult(k, 3);
        profile.raiseLevelResult(openLevel, 1);
        profile.setLastLevel(int32_t(openLevel) - 1);
        writePlayer(profile, "game_cursor\t= true\r\nmus_volume\t= 0.000000\r\nsnd_volume\t= 0.750000\r\n");
    }
    // A player of the game's own saves and settings, as the game would
    // have written them, before it starts.
    void writePlayer(const ruvo::Profile& profile, const char* ini)
    {
        const std::string folder = data.path() + "/PemdalEntertainment/BriskoInteractive/ruvo/";
        std::filesystem::create_directories(folder + "users");
        uint8_t record[ruvo::Profile::kRecordSize];
        profile.writeRecord(record);
        std::ofstream(folder + "users/profile_1.sav", std::ios::binary)
            .write(reinterpret_cast<const char*>(record), sizeof(record));
        std::ofstream(folder + "ruvogame.ini", std::ios::binary) << ini;
    }

    // The screen as the player sees it, written beside the build.
    static void shoot(const char* name)
    {
        platform::d3dgl::testing::Pixels shot;
        ASSERT_TRUE(platform::d3dgl::testing::readBackBuffer(shot));
        velmara::test::Bytes rgb(size_t(shot.width) * shot.height * 3);
        for (size_t i = 0; i < shot.argb.size(); ++i) {
            rgb[i * 3] = uint8_t(shot.argb[i] >> 16);
            rgb[i * 3 + 1] = uint8_t(shot.argb[i] >> 8);
            rgb[i * 3 + 2] = uint8_t(shot.argb[i]);
        }
        const velmara::test::Bytes png =
            velmara::test::writePng(int(shot.width), int(shot.height), rgb, velmara::test::pngOptions(2));
        std::ofstream(std::string(RUVO_BUILD_DIR "/") + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }

    DisplayInput hands;
    TempFolder data;
    // Every frame stepped so far, of every game of the test.
    int framesStepped = 0;
    std::unique_ptr<ruvo::GameApp> app;
    std::string m_mix;  // where recordTheMix sends the sound

private:
    // Until the mix has played as long as the game has stepped. A mix that
    // stops growing (its device gone) holds the frames no longer: the
    // play's own waits on it then fail.
    void waitForTheMix()
    {
        const uintmax_t due = m_mixAtStart + uintmax_t(double(m_framesOnTheMix) * kFrame * double(kMixSecond));
        ++m_framesOnTheMix;
        uintmax_t last = mixed();
        auto grew = std::chrono::steady_clock::now();
        while (last < due && std::chrono::steady_clock::now() - grew < std::chrono::seconds(10)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const uintmax_t now = mixed();
            if (now != last)
                grew = std::chrono::steady_clock::now();
            last = now;
        }
    }

    // A play's limits are counted in the game's frames, which a loaded
    // machine only slows; a game that steps no frame at all for minutes
    // has hung, and the play ends there rather than at the test's time
    // limit.
    void watchTheFrames()
    {
        constexpr std::chrono::minutes kStall{5};
        int seen = m_framesSeen;
        auto moved = std::chrono::steady_clock::now();
        while (m_playing) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (m_framesSeen != seen) {
                seen = m_framesSeen;
                moved = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - moved > kStall) {
                std::fprintf(stderr, "%s: no frame for %d minutes after frame %d\n",
                             ::testing::UnitTest::GetInstance()->current_test_info()->name(), int(kStall.count()), seen);
                std::_Exit(1);
            }
        }
    }

    const char* m_instanceName;
    std::string m_runtimeFolder;  // the lock folder the play found set
    bool m_started = false;
    bool m_runLoop = false;
    bool m_looping = false;
    uintmax_t m_mixAtStart = 0;  // the mix's bytes when the game started
    uint64_t m_framesOnTheMix = 0;
    float m_gameTime = 0.0f;  // the seconds the game's steps were given
    velmara::ui::Point m_lastPress{INT32_MIN / 2, INT32_MIN / 2};  // the window pixel of the last press
    uint64_t m_lastPressTicks = 0;  // SDL's time once the game had taken the last press in
    bool m_pressUnseen = false;     // a press the game has not had a frame to take in
    Area m_dropPlace{0, 0, 0, 0};  // where the level's player last took a drop
    bool m_clickGaveNothing = false;  // the level player's last click ordered nothing
    int m_nextLook = 0;  // the frame of the player's next look for an order
    std::atomic<int> m_framesSeen{0};
    std::atomic<bool> m_playing{true};
    std::thread m_watchdog;
};

} // namespace testsupport
