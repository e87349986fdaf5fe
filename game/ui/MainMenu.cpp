// The main menu screen.
#include "game/ui/MainMenu.h"

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/sound/Instance.h"
#include "engine/sound/Sound.h"
#include "engine/ui/Button.h"
#include "engine/ui/Drawing.h"
#include "engine/ui/Image.h"
#include "engine/video/FontCache.h"
#include "engine/video/Font.h"
#include "engine/video/IRender2D.h"
#include "engine/video/TextLabel.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/app/Profiles.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenState.h"
#include "game/app/StringTable.h"
#include "game/level/ScenarioEvent.h"
#include "game/ui/ScreenWidgets.h"
#include "game/ui/SettingsMenu.h"

#include <cmath>
#include <cstring>

namespace ruvo {

using velmara::math::clampUnit;

namespace {

using velmara::math::kPi;
// Row r's band starts at kFirstRowTop + kRowStep * r, and its slot is centred in that band: a slot
// 50 px high in row 2 gets y = 223 + 136 + (68 - 50) / 2 = 368.
constexpr uint32_t kHighlightFrame = 10;
constexpr int32_t kRowX = 109;
constexpr int32_t kFirstRowTop = 223;
constexpr int32_t kRowStep = 68;
// The caption's line keeps room above its letters for the accents of
// capitals, and the command button's rim is thicker below its face than
// above: centred, the descenders would reach the rim, so the captions sit
// that much higher.
constexpr int32_t kCommandCaptionLift = -4;
// The greeting keeps this far from the ends of its ribbon.
constexpr int32_t kGreetingMargin = 16;

// slotFrame is the atlas frame of the row's slot image; the colour arrays hold one entry for each
// of the button's first three looks, and entry 0 also serves the disabled look.
struct CommandRow {
    const char* name;
    const char* highlightName;
    uint32_t slotFrame;
    uint32_t spriteColors[3];
    uint32_t captionColors[3];
};

// Rows run top to bottom in this order, and MainMenuRight::onEvent dispatches on these exact
// names, so a renamed entry must be renamed there too.
const CommandRow kCommands[MainMenuRight::kRows] = {
    {"btn_play", "btnhl_play", 4, {0xFF0FFF80, 0xFF0FFF80, 0xFF0FFF80}, {0xFF87FFBF, 0xFF87FFBF, 0xFF87FFBF}},
    {"btn_settings", "btnhl_settings", 5, {0xFF3FFFFF, 0xFF3FFFFF, 0xFF3FFFFF}, {0xFF9FFFFF, 0xFF9FFFFF, 0xFF9FFFFF}},
    {"btn_achivements", "btnhl_achivements", 6, {0xFF3FFFFF, 0xFF3FFFFF, 0xFF3FFFFF},
     {0xFF9FFFFF, 0xFF9FFFFF, 0xFF9FFFFF}},
    {"btn_autors", "btnhl_autors", 7, {0xFF3FFFFF, 0xFF3FFFFF, 0xFF3FFFFF}, {0xFF9FFFFF, 0xFF9FFFFF, 0xFF9FFFFF}},
    {"btn_exit", "btnhl_exit", 8, {0xFFFF3F00, 0xFFFF3F00, 0xFFFF3F00}, {0xFFFF9F7F, 0xFFFF9F7F, 0xFFFF9F7F}},
};

// The slot owns the atlas and the parts get only the raw pointer; the members are destroyed after
// ~MainMenu's body has released the parts, so the atlases outlive everything that draws from them.
velmara::video::TextureAtlas* loadOwned(std::unique_ptr<velmara::video::TextureAtlas>& slot, const char* name)
{
    slot.reset(velmara::video::TextureAtlas::load(name, nullptr));
    return slot.get();
}

// A window is taken as shown the way the game step takes it.
bool shown(const velmara::ui::Widget* window)
{
    // Null counts as hidden, so update can ask before a profile window exists.
    return window != nullptr && velmara::ui::Widget::isShownWithParents(window);
}

} // namespace

MainMenuLeftPart::MainMenuLeftPart(velmara::video::TextureAtlas* mainmenu)
{
    alignment = velmara::ui::ALIGN_LEFT | velmara::ui::ALIGN_BOTTOM;
    addBackground(this, mainmenu, 0);
    // The background added just above is the first child; the overlays are made its children at
    // the same spot and start fully transparent until a flash.
    velmara::ui::Widget* background = children().front();
    overlayA = addImage(background, mainmenu, 1, velmara::ui::Point{137, 280});
    overlayB = addImage(background, mainmenu, 2, velmara::ui::Point{137, 280});
    overlayA->opacity = 0.0f;
    overlayB->opacity = 0.0f;
    chooseNextFlash();
}

void MainMenuLeftPart::chooseNextFlash()
{
    // The wait is uniform in 4 to 6 seconds (r1 = 0.25 gives 4.5 s), and the two kinds are equally
    // likely.
    const float r1 = velmara::math::randomFloat();
    const float r2 = velmara::math::randomFloat();
    flashWait = 4.0f + 2.0f * r1;
    flashKind = r2 >= 0.5f ? 1 : 0;
}

void MainMenuLeftPart::animate(float dt)
{
    // While the wait runs the overlays stay hidden; once it reaches zero the phase advances until
    // it completes.
    flashWait -= dt;
    if (flashWait > 0.0f) {
        overlayA->opacity = 0.0f;
        overlayB->opacity = 0.0f;
        return;
    }
    // Kind 0 lasts half a second on overlay B: sin rises and falls, and the 0.2..0.8 band is
    // stretched to 0..1, so at phase 0.25 s is about 0.707 and the opacity is about 0.845.
    if (flashKind == 0) {
        flashPhase += 2.0f * dt;
        const float s = std::sin(kPi * std::fmin(flashPhase, 1.0f));
        overlayB->opacity = s < 0.2f ? 0.0f : (s < 0.8f ? (s - 0.2f) / 0.6f : 1.0f);
        overlayA->opacity = 0.0f;
    } else {
        // Kind 1 lasts four seconds on overlay A; 4 * sin is clamped, so the overlay is fully
        // opaque for phases between about 0.08 and 0.92.
        flashPhase += 0.25f * dt;
        overlayA->opacity = clampUnit(4.0f * std::sin(kPi * std::fmin(flashPhase, 1.0f)));
        overlayB->opacity = 0.0f;
    }
    overlayA->opacity = clampUnit(overlayA->opacity);
    overlayB->opacity = clampUnit(overlayB->opacity);
    // fmin pins the phase at 1, where sin is 0, so the last frame of a flash leaves both overlays
    // at opacity 0 before the next wait starts.
    if (flashPhase >= 1.0f) {
        flashPhase = 0.0f;
        chooseNextFlash();
    }
}

void MainMenuLeftPart::update(float dt, velmara::ui::Point cursor)
{
    // The overlays' opacities are set before the window's own update runs over its children.
    animate(dt);
    Window::update(dt, cursor);
}

MainMenuRight::MainMenuRight(velmara::video::TextureAtlas* mainmenu)
{
    alignment = velmara::ui::ALIGN_RIGHT | velmara::ui::ALIGN_BOTTOM;
    addBackground(this, mainmenu, 3);
    velmara::ui::Widget* background = children().front();
    velmara::video::Font* font = velmara::video::FontCache::get("fonts/plain40b_ui");
    // All four looks share the 11..14 frames set; the rows differ only in colour.
    const ButtonLooks looks = {{11, 12, 13, 14}, {0, 0, 0, 0}};
    for (uint32_t row = 0; row < kRows; ++row) {
        const CommandRow& command = kCommands[row];
        velmara::ui::Image* slot = addImage(background, mainmenu, command.slotFrame, velmara::ui::Point{0, 0});
        // Example: a slot 50 px high in row 2 sits at y = 223 + 136 + 9 = 368.
        slot->position = velmara::ui::Point{kRowX, kFirstRowTop + kRowStep * int32_t(row) +
                                                       (kRowStep - slot->size.height) / 2};
        velmara::ui::Image* highlight = addImage(slot, mainmenu, kHighlightFrame, velmara::ui::Point{8, 7});
        highlight->name = velmara::String(command.highlightName);
        // The highlight takes the row's sprite colour at half alpha: 0xFF0FFF80 becomes
        // 0x7F0FFF80.
        highlight->colors[0] = (command.spriteColors[0] & 0x00FFFFFFu) | 0x7F000000u;
        highlight->colors[1] = highlight->colors[0];
        highlight->opacity = 0.0f;
        highlight->updateAppearance();
        velmara::ui::Button* button = addButton(slot, mainmenu, font, looks, command.name, velmara::ui::Point{8, 7});
        if (button->caption != nullptr)
            button->caption->setTextOffset(0, kCommandCaptionLift);
        // Looks 0 to 2 each get the sprite colour (false) and the caption colour (true).
        for (uint32_t look = 0; look < 3; ++look) {
            button->setColor(look, command.spriteColors[look], false);
            button->setColor(look, command.captionColors[look], true);
        }
        // A disabled button keeps look 0's colours.
        button->setColor(velmara::ui::Button::LOOK_DISABLED, command.spriteColors[0], false);
        button->setColor(velmara::ui::Button::LOOK_DISABLED, command.captionColors[0], true);
        button->updateAppearance();
        buttons[row] = button;
        highlights[row] = highlight;
    }
}

void MainMenuRight::update(float dt, velmara::ui::Point cursor)
{
    // The window update runs first, so the hover test below reads this frame's button states.
    Window::update(dt, cursor);
    for (uint32_t row = 0; row < kRows; ++row) {
        const velmara::ui::Button* button = buttons[row];
        const bool hovered = button->enabled && button->state == velmara::ui::Button::LOOK_HOVER;
        // The highlight fades in while the button is hovered and enabled, and fades out otherwise,
        // at 1 per second, capped at 0.5: from 0.45 with dt 0.1 it would reach 0.55 and is held at
        // 0.5.
        float value = highlights[row]->opacity + (hovered ? dt : -dt);
        highlights[row]->opacity = value < 0.0f ? 0.0f : (value > 0.5f ? 0.5f : value);
    }
}

void MainMenuRight::onEvent(uint32_t code, velmara::ui::Widget* sender)
{
    Window::onEvent(code, sender);
    if (code != velmara::ui::EVENT_CLICKED || sender == nullptr)
        return;
    // Dispatch is by name. An unknown name returns before the sound, so only the five commands
    // click audibly.
    const char* name = sender->name.c_str();
    if (std::strcmp(name, "btn_play") == 0) {
        const Profile* profile = currentProfile();
        // A profile whose lastLevel is -1 first gets the level 0 comics; the state is compared
        // with its earlier value to see whether the comics took over. No profile, or any other
        // lastLevel, goes straight to state 3.
        if (profile != nullptr && profile->lastLevel == -1) {
            const int32_t before = g_nextGameState;
            showComicsForLevel(0);
            // Without comics for the first level the map is the only road on.
            if (g_nextGameState == before)
                g_nextGameState = 3;
        } else {
            g_nextGameState = 3;
        }
    } else if (std::strcmp(name, "btn_settings") == 0) {
        // Without a settings menu the click still plays its sound but opens nothing.
        if (g_settingsMenu != nullptr)
            openModal(g_settingsMenu);
    } else if (std::strcmp(name, "btn_achivements") == 0) {
        g_nextGameState = 4;
    } else if (std::strcmp(name, "btn_autors") == 0) {
        g_nextGameState = 6;
    } else if (std::strcmp(name, "btn_exit") == 0) {
        // The pressed button is passed as the requester: the message box's Yes handler matches
        // "btn_exit" and quits.
        askQuestion(localize("wnd_exit_hndl"), localize("wnd_exit_text"), sender);
    } else {
        return;
    }
    playButtonSound();
}

MainMenuCenterDown::MainMenuCenterDown(velmara::video::TextureAtlas* mainmenu)
{
    alignment = velmara::ui::ALIGN_CENTER | velmara::ui::ALIGN_BOTTOM;
    addBackground(this, mainmenu, 9);
    velmara::video::Font* font = velmara::video::FontCache::get("fonts/plain55b_ui");
    const ButtonLooks looks = {{15, 15, 15, 15}, {0xFFCFC4A2, 0xFFFDF5DA, 0xFFCFC4A2, 0xFF95989D}};
    // The greeting button sits on the background at (227, 47).
    greetingButton = addButton(children().front(), mainmenu, font, looks, "btn_greeting", velmara::ui::Point{227, 47});
    if (greetingButton->caption != nullptr) {
        // The caption drops by the font's line height less 11 px, and by -11 with no font: a 60 px
        // line gives an offset of (-4, 49). The text is cleared until update writes a greeting.
        greetingButton->caption->setTextOffset(-4, (font != nullptr ? font->lineHeight() : 0) - 11);
        greetingButton->caption->setText(velmara::String());
    }
    // Shown once there is a name to greet.
    showAtOnce(greetingButton, false);
}

void MainMenuCenterDown::update(float dt, velmara::ui::Point cursor)
{
    // While the window is disabled the greeting keeps whatever visibility it had.
    if (enabled) {
        const Profile* profile = currentProfile();
        if (profile != nullptr && profile->name[0] != 0) {
            // The greeting stays on its ribbon: a name too long for the
            // room the rest leaves is cut at its end. Laid out again only
            // for another name.
            velmara::video::TextLabel* caption = greetingButton->caption;
            // An empty greetingText forces the first layout. After that insertName runs only when
            // the name changes; it fits the text into the button's width less two 16 px margins,
            // so a 400 px ribbon leaves 368 px.
            if (greetedName != profile->name || greetingText.empty()) {
                greetedName = profile->name;
                greetingText = insertName(localize("menu_player_congrat"), "%USER_NAME%", profile->name, caption,
                                          greetingButton->size.width - 2 * kGreetingMargin, true);
            }
            if (caption != nullptr)
                caption->setText(greetingText);
            showAtOnce(greetingButton, true);
        } else {
            showAtOnce(greetingButton, false);
        }
    }
    Window::update(dt, cursor);
}

void MainMenuCenterDown::onEvent(uint32_t code, velmara::ui::Widget* sender)
{
    Window::onEvent(code, sender);
    if (code != velmara::ui::EVENT_CLICKED || sender != greetingButton)
        return;
    // The flag is read and cleared by MainMenu::update, which opens the profile list; this window
    // never touches the list itself.
    openListRequest = true;
    playButtonSound();
}

MainMenuCenterUp::MainMenuCenterUp(velmara::video::TextureAtlas* logo)
{
    alignment = velmara::ui::ALIGN_CENTER;
    velmara::ui::Image* image = addImage(this, logo, 0, velmara::ui::Point{0, 20});
    // The window takes the logo's size, with the logo placed 20 px down inside it.
    size = image->size;
}

void MainMenuCenterUp::update(float dt, velmara::ui::Point cursor)
{
    Window::update(dt, cursor);
}

MainMenu::MainMenu() : clouds(nullptr)
{
    velmara::video::TextureAtlas* mainmenu = loadOwned(m_mainmenu, "interface/mainmenu");
    velmara::video::TextureAtlas* mainmenu2 = loadOwned(m_mainmenu2, "interface/mainmenu2");
    velmara::video::TextureAtlas* common = loadOwned(m_common, "interface/common");
    velmara::video::TextureAtlas* logo = loadOwned(m_logo, "localized/logo");
    // The clouds sprite is built on the clouds atlas loaded just before it; loadOwned keeps that
    // atlas alive.
    clouds.init(loadOwned(m_clouds, "interface/clouds"));
    music = velmara::sound::spawnInstance(velmara::String("music/menu_loop.ogg"), 0);
    leftPart = new MainMenuLeftPart(mainmenu);
    rightPart = new MainMenuRight(mainmenu);
    centerDown = new MainMenuCenterDown(mainmenu);
    centerUp = new MainMenuCenterUp(logo);
    newUser = new NewUser(mainmenu2, common);
    usersList = new UsersList(newUser, mainmenu2, common);
    // Both profile windows are forced hidden at once: with no fade and alpha 0, the zero-time
    // update applies the hidden state without a cursor.
    for (velmara::ui::Window* window : {static_cast<velmara::ui::Window*>(newUser),
                                        static_cast<velmara::ui::Window*>(usersList)}) {
        window->fadeSpeed = 0.0f;
        window->alpha = 0.0f;
        window->onShow(false);
        window->update(0.0f, velmara::ui::NO_CURSOR);
    }
    newUser->setUsersList(usersList);
    level.load(velmara::String("interface/menu.xml"));
    clouds.scaleX = 1.333984375f;
    clouds.scaleY = 1.0f;
}

MainMenu::~MainMenu()
{
    velmara::releaseReference(leftPart);
    velmara::releaseReference(rightPart);
    velmara::releaseReference(centerDown);
    velmara::releaseReference(centerUp);
    velmara::releaseReference(usersList);
    velmara::releaseReference(newUser);
    // A loop plays on until its owner stops it: the menu's tune would go on
    // under every screen after the menu's, a level's own piece included.
    velmara::sound::stopAndRelease(music);
    level.clear();
}

void MainMenu::playMusic()
{
    // Called on every update, so a missing instance does nothing and a stopped tune restarts at
    // full volume.
    if (music == nullptr || music->playing != 0)
        return;
    music->volume = 1.0f;
    music->play(true, 0.0f);
}

void MainMenu::openNewUserForFirstProfile()
{
    newUser->setTarget(0, true);
    openModal(newUser);
}

void MainMenu::update(float dt, velmara::ui::Point cursor)
{
    // 1. The menu music never stays stopped while the menu runs.
    playMusic();
    // 2. A shown window takes the cursor from everything behind it.
    const bool namingShown = shown(newUser);
    // The naming window is updated before the list, and each shown window zeroes the cursor for
    // everything updated after it, so the topmost window gets input first.
    if (namingShown) {
        newUser->update(dt, cursor);
        cursor = velmara::ui::Point{0, 0};
    }
    const bool listShown = shown(usersList);
    if (listShown) {
        usersList->update(dt, cursor);
        cursor = velmara::ui::Point{0, 0};
    }
    // 3.
    const bool greet = !namingShown && !listShown;
    // The greeting refreshes only while enabled, so it stops while either profile window is open.
    // setEnabled is called only when the state actually changes.
    if ((centerDown->enabled != 0) != greet)
        centerDown->setEnabled(greet);
    // 4.
    leftPart->update(dt, cursor);
    rightPart->update(dt, cursor);
    centerDown->update(dt, cursor);
    centerUp->update(dt, cursor);
    // 5.
    if (centerDown->openListRequest) {
        centerDown->openListRequest = false;
        openModal(usersList);
    }
    // 6. The background runs without input: nothing of the menu's clicks
    // may reach the level's objects, whose panels do not exist here.
    // Nothing empties the event queue while the menu shows: what the
    // background level posts goes again, lest the queue grow for as long
    // as the menu stays and reach the next level ahead of its start.
    const size_t queued = g_scenarioEvents != nullptr ? g_scenarioEvents->size() : 0;
    level.update(dt, nullptr);
    level.simulate(dt);
    dropScenarioEventsAfter(queued);
    // 7.
    cloudsPhase += 0.003f * dt;
    while (cloudsPhase >= 1.0f)
        cloudsPhase -= 1.0f;
    clouds.textureShiftU = cloudsPhase;
    clouds.textureShiftV = 0.0f;
    clouds.update(dt);
}

void MainMenu::draw()
{
    velmara::video::IRender2D* render = velmara::video::g_render2D;
    if (render != nullptr) {
        // The camera position is a fraction of the map width; subtracting half the target width
        // centres that point. For a 4096 px map at position 0.25 and a 1280 px target: 1024 - 640
        // = 384.
        const int32_t x = static_cast<int32_t>(level.camera.position * float(Level::kMapWidth)) - g_renderTargetWidth / 2;
        render->setOrigin(velmara::video::Point{x, 0});
    }
    level.draw(0x37);
    if (render != nullptr) {
        // The clouds use the level's origin. The origin is reset before any UI is drawn, and with
        // no renderer the clouds are skipped.
        velmara::ui::drawSprite(clouds, nullptr);
        render->resetOrigin();
    }
    // The naming window draws last, on top, which matches its first claim on input in update.
    leftPart->draw();
    rightPart->draw();
    centerDown->draw();
    centerUp->draw();
    usersList->draw();
    newUser->draw();
}

} // namespace ruvo
