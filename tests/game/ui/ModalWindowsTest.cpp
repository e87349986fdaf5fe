// The three modal windows on their own, driven through the engine's input
// queues a frame at a time: the message box's kinds, keys and answers, the
// settings menu's live volumes and what OK writes, the in-game menu's
// buttons, and what every one of them does while it fades out.
#include "engine/app/IniFile.h"
#include "engine/core/CsvTable.h"
#include "engine/filesystem/StorageFile.h"
#include "engine/input/Input.h"
#include "engine/sound/GroupVolumes.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/video/TextLabel.h"
#include "game/app/FileList.h"
#include "game/app/GameApp.h"
#include "game/app/GameSettings.h"
#include "game/app/GameWnd.h"
#include "game/app/Profiles.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenState.h"
#include "game/app/StringTable.h"
#include "game/ui/InGameMenu.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/SettingsMenu.h"
#include "tests/support/InterfaceArt.h"
#include "tests/support/RecordingRender2D.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace ruvo;
using velmara::ui::Point;
using velmara::ui::Widget;
namespace ini = velmara::app::inifile;
namespace keyboard = velmara::input::keyboard;
namespace mouse = velmara::input::mouse;


namespace {

// Rows of key;text pairs ended by CRLF, parsed into the string table in SetUp. Every caption,
// title and question text that the tests compare comes from here: for example, mb_btn_yes gives
// the box's Yes caption and wnd_replay_text gives the replay question.
const char* const kStrings =
    "wnd_hndl_menu;Menu\r\nbtn_continue;Continue\r\nbtn_settings;Settings\r\nbtn_replay;Replay\r\n"
    "btn_map;World map\r\nbtn_exit_to_menu;Main menu\r\nwnd_replay_hndl;Replay?\r\nwnd_replay_text;Again?\r\n"
    "wnd_exit_to_map_hndl;To the map?\r\nwnd_exit_to_map_text;Leave for the map?\r\n"
    "wnd_exit_to_menu_hndl;To the menu?\r\nwnd_exit_to_menu_text;Leave for the menu?\r\n"
    "wnd_settings_hndl;Settings\r\nsld_music;Music\r\nsld_sounds;Sounds\r\nchk_full_scr;Full screen\r\n"
    "chk_cursor;Game cursor\r\nmb_btn_ok;OK\r\nmb_btn_cancel;Cancel\r\nmb_btn_yes;Yes\r\nmb_btn_no;No\r\n";

// Narrows each UTF-16 unit with a plain cast, so only ASCII text comes back intact. It stops at a
// null text pointer as well as at the terminator, so an empty label yields an empty string.
std::string textOf(const velmara::video::TextLabel& label)
{
    std::string text;
    for (const char16_t* c = label.text(); c != nullptr && *c != 0; ++c)
        text += static_cast<char>(*c);
    return text;
}

// Reads the stored text of an ini key, or "<missing>" when the key has no node. The cast to Entry
// assumes every found node carries an Entry value.
std::string iniText(const char* key)
{
    ini::Node* node = ini::findValue(key);
    return node ? static_cast<ini::Entry*>(node->value)->value.c_str() : "<missing>";
}

// The screen point at the middle of a control.
Point middleOf(const Widget& widget)
{
    const Point at = widget.getAbsolutePosition();
    // Integer halves: a control 147 wide at x 100 gives x 173.
    return Point{at.x + widget.size.width / 2, at.y + widget.size.height / 2};
}

// Records the backdrops the windows ask for.
class BackdropRecorder : public velmara::test::RecordingRender2D {
public:
    // Only the colour of each full-screen quad is kept, in call order; the texture argument is
    // ignored.
    void drawScreenQuad(uint32_t colour, velmara::video::Texture*) override { quads.push_back(colour); }
    std::vector<uint32_t> quads;
};

class ModalWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The string table is rebuilt before any window exists, because the in-game menu's
        // captions are checked without any later setup call.
        deleteStrings();
        g_strings = new StringTable("not found");
        velmara::CsvTable table;
        ASSERT_TRUE(table.parse(kStrings, std::strlen(kStrings)));
        ASSERT_TRUE(g_strings->fill(table));
        // The ini is cleared and given its defaults before the settings menu is built. Tests that
        // read a default, such as music at 0.45, rely on nothing left over from an earlier test.
        ini::clear();
        setIniDefaults();
        keyboard::resetState();
        mouse::resetState();
        // The global input flags are saved here and restored in TearDown, so forcing the mouse
        // flag on here does not leak into other tests.
        m_flags = velmara::input::g_flags;
        velmara::input::g_flags |= velmara::input::FLAG_MOUSE;
        // The windows centre themselves from this size when they are built. For example, the
        // 420-wide box lands at x (1366 - 420) / 2 = 473.
        g_renderTargetWidth = 1366;
        g_renderTargetHeight = 768;
        // Both states start at 9, so any change to g_nextGameState after an answer shows up
        // against that value.
        g_gameState = 9;
        g_nextGameState = 9;
        g_running = true;
        g_settingsServices = SettingsServices{};
        g_messageBox = new MessageBoxA();
        // Each window is hidden right after it is built. The sound test expects no disappear sound
        // from this, because none of the windows was ever opened.
        hideModal(g_messageBox);
        g_settingsMenu = new SettingsMenu();
        hideModal(g_settingsMenu);
        g_inGameMenu = new InGameMenu();
        hideModal(g_inGameMenu);
        sounds.clear();
    }
    void TearDown() override
    {
        // Released in the reverse order of creation, then the globals the tests touch are put
        // back.
        velmara::releaseReference(g_inGameMenu);
        velmara::releaseReference(g_settingsMenu);
        velmara::releaseReference(g_messageBox);
        deleteStrings();
        ini::clear();
        g_profiles.clear();
        g_currentProfileIndex = 0;
        clearPathList(g_levelList);
        g_selectedLevel = nullptr;
        g_running = false;
        g_settingsServices = SettingsServices{};
        keyboard::resetState();
        mouse::resetState();
        velmara::input::g_flags = m_flags;
    }

    // One frame of the window with the cursor there; the frame's input is
    // gone afterwards, as at the end of a game step.
    void frame(velmara::ui::Window* window, Point cursor = velmara::ui::NO_CURSOR, float seconds = 0.04f)
    {
        window->update(seconds, cursor);
        velmara::input::update(seconds);
    }
    // A press in one frame and the release in the next, over the control.
    void click(velmara::ui::Window* window, const Widget& control)
    {
        // Both the press and the release happen at the same centre point, so the control under the
        // cursor stays the same for both frames.
        const Point at = middleOf(control);
        mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
        frame(window, at);
        mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
        frame(window, at);
    }
    void press(velmara::ui::Window* window, uint32_t key)
    {
        // The key is queued before the frame, so the window's update sees it and the input update
        // then drops it.
        keyboard::addKeyEvent(key, true);
        frame(window);
    }
    // Opened and fully faded in.
    void open(velmara::ui::Window* window)
    {
        // Eight frames of 0.04 s give 0.32 s of fading. The assert stops the test if that was not
        // enough to reach full alpha.
        openModal(window);
        for (int i = 0; i < 8; ++i)
            frame(window);
        ASSERT_EQ(window->alpha, 1.0f);
    }
    // Question from a button of that name, held only by the box.
    void ask(const char* requester)
    {
        auto* button = new velmara::ui::Button(nullptr, nullptr);
        button->name = requester;
        g_messageBox->setup(velmara::String("Sure?"), velmara::String("Really?"), MessageBoxA::kQuestion, button);
        // Dropping the local reference right after setup leaves the box as the only owner of the
        // requester.
        button->release();
        open(g_messageBox);
    }

    velmara::test::InterfaceArt art;
    velmara::test::SoundRecorder sounds;
    uint32_t m_flags = 0;
};

// The message box.

TEST_F(ModalWindows, SetupShowsTheButtonsOfTheKindAtOnceAndTheTexts)
{
    MessageBoxA& box = *g_messageBox;
    EXPECT_EQ(box.size.width, 420);  // the background's frame 1
    // The window is centred on the 1366 x 768 target: y = (768 - 290) / 2 = 239.
    EXPECT_EQ(box.position.x, (1366 - 420) / 2);
    EXPECT_EQ(box.position.y, (768 - 290) / 2);
    // A question shows Yes and No fully at once, with alpha 1 and fade speed 0, and OK not at all.
    // A notice shows the reverse.
    box.setup(velmara::String("Title"), velmara::String("Body"), MessageBoxA::kQuestion, nullptr);
    EXPECT_EQ(box.yes->alpha, 1.0f);
    EXPECT_EQ(box.no->alpha, 1.0f);
    EXPECT_EQ(box.ok->alpha, 0.0f);
    EXPECT_EQ(box.yes->fadeSpeed, 0.0f);
    EXPECT_EQ(textOf(box.title->label), "Title");
    EXPECT_EQ(textOf(box.text->label), "Body");
    ASSERT_NE(box.yes->caption, nullptr);
    EXPECT_EQ(textOf(*box.yes->caption), "Yes");
    EXPECT_EQ(textOf(*box.no->caption), "No");
    EXPECT_EQ(textOf(*box.ok->caption), "OK");
    EXPECT_EQ(box.yes->position.x, 89);
    EXPECT_EQ(box.no->position.x, 236);
    EXPECT_EQ(box.ok->position.x, 162);
    EXPECT_EQ(box.ok->getFrame(velmara::ui::Button::LOOK_HOVER), 3u);
    box.setup(velmara::String("Note"), velmara::String("Done"), MessageBoxA::kNotice, nullptr);
    EXPECT_EQ(box.yes->alpha, 0.0f);
    EXPECT_EQ(box.no->alpha, 0.0f);
    EXPECT_EQ(box.ok->alpha, 1.0f);
    EXPECT_EQ(box.kind, MessageBoxA::kNotice);
}

TEST_F(ModalWindows, EnterClosesANoticeWhileEscapeIsTakenAndLeavesItOpen)
{
    g_messageBox->setup(velmara::String("Note"), velmara::String("Done"), MessageBoxA::kNotice, nullptr);
    open(g_messageBox);
    // Escape is queued and the window is updated by hand, so the queue can be inspected before the
    // input update clears it.
    keyboard::addKeyEvent(0x1B, true);
    g_messageBox->update(0.04f, velmara::ui::NO_CURSOR);
    EXPECT_FALSE(keyboard::hasKeyEvent(0x801B));  // nothing under the box sees it
    velmara::input::update(0.04f);
    // On a notice, Escape is consumed but does not start a fade-out; the box keeps its opening
    // fade.
    EXPECT_GT(g_messageBox->fadeSpeed, 0.0f);
    press(g_messageBox, 0x0D);
    EXPECT_EQ(g_messageBox->fadeSpeed, -4.0f);
    EXPECT_EQ(sounds.count("sound/button_push.ogg"), 1);
    // After the close, eight frames at -4 take the box until it is no longer shown.
    for (int i = 0; i < 8; ++i)
        frame(g_messageBox);
    EXPECT_FALSE(Widget::isShownWithParents(g_messageBox));
}

TEST_F(ModalWindows, EscapeOnAQuestionAnswersNoAndEnterAnswersYes)
{
    ask("btn_exit_to_menu");
    press(g_messageBox, 0x1B);
    EXPECT_EQ(g_messageBox->fadeSpeed, -4.0f);
    // No is the answer, so the state stays at 9; the later Enter answers yes and sets state 2.
    EXPECT_EQ(g_nextGameState, 9);
    for (int i = 0; i < 8; ++i)
        frame(g_messageBox);
    ask("btn_exit_to_menu");
    press(g_messageBox, 0x0D);
    EXPECT_EQ(g_nextGameState, 2);
}

TEST_F(ModalWindows, YesActsByTheNameOfTheButtonThatAsked)
{
    velmara::String level("levels/lvl00.xml");
    // One level in the list and one profile whose last level is index 0, so Replay can select
    // levels/lvl00.xml.
    g_levelList.entries[0] = level;
    g_levelList.count = 1;
    ASSERT_TRUE(addProfile());
    g_profiles[0].lastLevel = 0;

    ask("btn_replay");
    click(g_messageBox, *g_messageBox->yes);
    EXPECT_EQ(g_nextGameState, 8);
    ASSERT_NE(g_selectedLevel, nullptr);
    EXPECT_EQ(*g_selectedLevel, "levels/lvl00.xml");

    // The state is reset to 9 before each question, so every answer's effect is seen on its own.
    g_nextGameState = 9;
    ask("btn_map");
    click(g_messageBox, *g_messageBox->yes);
    EXPECT_EQ(g_nextGameState, 3);  // no statues to show yet
    // A result stored for level 0 changes where the map answer leads: state 5 instead of 3.
    g_profiles[0].levelResults[0] = 5;
    g_nextGameState = 9;
    ask("btn_map");
    click(g_messageBox, *g_messageBox->yes);
    EXPECT_EQ(g_nextGameState, 5);

    g_nextGameState = 9;
    ask("btn_settings");  // any other name only closes the box
    click(g_messageBox, *g_messageBox->yes);
    EXPECT_EQ(g_nextGameState, 9);
    EXPECT_EQ(g_messageBox->fadeSpeed, -4.0f);

    // The exit answer stops the game loop instead of changing the state.
    ask("btn_exit");
    click(g_messageBox, *g_messageBox->yes);
    EXPECT_FALSE(g_running);
}

TEST_F(ModalWindows, NoAndOkOnlyCloseAndEveryPressSounds)
{
    ask("btn_exit_to_menu");
    click(g_messageBox, *g_messageBox->no);
    EXPECT_EQ(g_nextGameState, 9);
    EXPECT_EQ(g_messageBox->fadeSpeed, -4.0f);
    for (int i = 0; i < 8; ++i)
        frame(g_messageBox);
    g_messageBox->setup(velmara::String("a"), velmara::String("b"), MessageBoxA::kNotice, nullptr);
    open(g_messageBox);
    click(g_messageBox, *g_messageBox->ok);
    EXPECT_EQ(g_messageBox->fadeSpeed, -4.0f);
    EXPECT_EQ(sounds.count("sound/button_push.ogg"), 2);
}

TEST_F(ModalWindows, AClosingBoxTakesNoSecondClickNorKey)
{
    testsupport::TempFolder users;
    // Profiles are written under a temporary users folder. The trailing slash makes the folder a
    // path prefix.
    g_usersFolder = (users.path() + "/").c_str();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(addProfile());
    ask("btn_deleteuser");
    const Point yes = middleOf(*g_messageBox->yes);
    click(g_messageBox, *g_messageBox->yes);
    // Yes on the delete question removes exactly one of the three profiles.
    EXPECT_EQ(g_profiles.size(), 2u);
    // Fading out, the box is still the one window updated, but a second
    // click on Yes deletes nothing more and Enter is left for others.
    ASSERT_TRUE(Widget::isShownWithParents(g_messageBox));
    // A second click and Enter are queued during the fade-out. They are checked before the input
    // update, to show the box left both events in the queue.
    mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
    keyboard::addKeyEvent(0x0D, true);
    g_messageBox->update(0.04f, yes);
    EXPECT_TRUE(mouse::hasButtonEvent(mouse::EVENT_PRESS));
    EXPECT_TRUE(keyboard::hasKeyEvent(0x800D));
    velmara::input::update(0.04f);
    mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
    frame(g_messageBox, yes);
    EXPECT_EQ(g_profiles.size(), 2u);
    // Only the first click was heard.
    EXPECT_EQ(sounds.count("sound/button_push.ogg"), 1);
    // The folder global is cleared so that no later test writes into this test's temporary folder.
    g_usersFolder = velmara::String();
}

TEST_F(ModalWindows, TheAskingButtonOutlivesItsWindow)
{
    open(g_inGameMenu);
    Widget* button = g_inGameMenu->findChild("btn_exit_to_menu");
    ASSERT_NE(button, nullptr);
    click(g_inGameMenu, *button);
    // Clicking a leaving button asks the shared box, with that button as the requester.
    ASSERT_EQ(g_messageBox->requester(), button);
    // The level's windows go while the box still asks.
    velmara::releaseReference(g_inGameMenu);
    open(g_messageBox);
    // Yes still acts on the requester's name after the menu that held the button was released.
    click(g_messageBox, *g_messageBox->yes);
    EXPECT_EQ(g_nextGameState, 2);
}

TEST_F(ModalWindows, OpeningAndClosingSoundOnceAndHidingANeverOpenedBoxIsSilent)
{
    // The fixture hid all three at once: nothing was heard.
    EXPECT_EQ(sounds.count("sound/window_disappear.ogg"), 0);
    openModal(g_messageBox);
    // A second open of an already opening box plays no second appear sound.
    openModal(g_messageBox);
    EXPECT_EQ(sounds.count("sound/window_appear.ogg"), 1);
    closeModal(g_messageBox);
    // Hiding a box that is already closing plays no second disappear sound.
    hideModal(g_messageBox);
    EXPECT_EQ(sounds.count("sound/window_disappear.ogg"), 1);
}

TEST_F(ModalWindows, TheSceneBehindIsDimmedByHalfAtMost)
{
    BackdropRecorder render;
    // A box that was never opened draws neither a backdrop nor any sprite.
    g_messageBox->draw();
    EXPECT_TRUE(render.quads.empty());
    EXPECT_TRUE(render.drawn.empty());
    openModal(g_messageBox);
    g_messageBox->draw();  // just opened: alpha 0, fading in
    open(g_messageBox);
    g_messageBox->draw();
    g_messageBox->alpha = 0.5f;
    g_messageBox->draw();
    ASSERT_EQ(render.quads.size(), 3u);
    // The dim colour goes in the top byte: alpha 0 gives 0, alpha 1 gives 127 = 0x7F, and alpha
    // 0.5 gives 63.5 truncated to 63 = 0x3F.
    EXPECT_EQ(render.quads[0], 0x00000000u);
    EXPECT_EQ(render.quads[1], 0x7F000000u);
    EXPECT_EQ(render.quads[2], 0x3F000000u);  // trunc(0.5 x 127)
    // The background is the box's frame 1, at the box's centred corner.
    ASSERT_FALSE(render.drawn.empty());
    EXPECT_EQ(render.drawn.back().frame, 2u);  // the last button drawn shows frame 2
    // Searches the whole draw list, since the background is not the last sprite drawn.
    bool background = false;
    for (const auto& drawn : render.drawn)
        background |= drawn.frame == 1 && drawn.x == g_messageBox->position.x && drawn.y == g_messageBox->position.y;
    EXPECT_TRUE(background);
}

TEST_F(ModalWindows, AnyWindowOverABackdropDimsByItsEffectiveAlphaAndNotANumberDimsNothing)
{
    // NaN gives no dimming at all, and 1 x 300 is clamped to 255.
    EXPECT_EQ(backdropAlpha(NAN, 127.0f), 0);
    EXPECT_EQ(backdropAlpha(1.0f, 300.0f), 255);
    BackdropRecorder render;
    auto* parent = new velmara::ui::Window();
    auto* window = new velmara::ui::Window();
    // The child's effective alpha is its own alpha times its parent's alpha.
    velmara::ui::Widget::setParent(window, parent);
    window->alpha = 0.0f;
    drawOverBackdrop(*window);  // hidden: neither backdrop nor window
    EXPECT_TRUE(render.quads.empty());
    window->alpha = 1.0f;
    parent->alpha = 0.5f;
    drawOverBackdrop(*window, 191.0f);
    ASSERT_EQ(render.quads.size(), 1u);
    // 1 x 0.5 x 191 = 95.5, truncated to 95, in the top byte.
    EXPECT_EQ(render.quads[0], 95u << 24);
    // The child is released before its parent.
    window->release();
    parent->release();
}

// The settings menu.

// Drags the settings menu's slider from its left end to the fraction of
// its width: a press there, then the release there.
void drag(velmara::ui::Slider& slider, float fraction)
{
    velmara::ui::Window* window = g_settingsMenu;
    const Point start = slider.getAbsolutePosition();
    // The press lands 1 px inside the left end at half the slider's height. The release then comes
    // at the fraction's x: for a 200-wide slider and 0.25, that is start.x + 50.
    const Point left{start.x + 1, start.y + slider.size.height / 2};
    const Point to{start.x + static_cast<int32_t>(static_cast<float>(slider.size.width) * fraction), left.y};
    // Press and release are in separate frames, as in click, but at different points, so the
    // slider follows the cursor.
    mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
    window->update(0.04f, left);
    velmara::input::update(0.04f);
    mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
    window->update(0.04f, to);
    velmara::input::update(0.04f);
}

TEST_F(ModalWindows, OpeningTheSettingsTakesTheIniValuesAndAppliesTheVolumes)
{
    ini::setValue("mus_volume", "0.3");
    // The sound volume is above 1: the slider and group volume are clamped to 1, while the value
    // kept for Cancel stays at 1.5.
    ini::setValue("snd_volume", "1.5");
    // scr_windowed false checks Full screen, and the uppercase TRUE still checks Game cursor.
    ini::setValue("scr_windowed", "false");
    ini::setValue("game_cursor", "TRUE");
    // Both group volumes are preset to 0.9, so the asserts below show that opening the menu
    // overwrites them.
    velmara::sound::g_groupVolumes[0] = 0.9f;
    velmara::sound::g_groupVolumes[1] = 0.9f;
    SettingsMenu& menu = *g_settingsMenu;
    openModal(&menu);
    EXPECT_FLOAT_EQ(menu.music->value, 0.3f);
    EXPECT_EQ(menu.sounds->value, 1.0f);
    EXPECT_FLOAT_EQ(velmara::sound::g_groupVolumes[0].load(), 0.3f);
    EXPECT_EQ(velmara::sound::g_groupVolumes[1].load(), 1.0f);
    EXPECT_EQ(menu.fullScreen->checked, 1);
    EXPECT_EQ(menu.gameCursor->checked, 1);
    EXPECT_FLOAT_EQ(menu.cancelSoundVolume, 1.5f);
    EXPECT_EQ(sounds.count("sound/window_appear.ogg"), 1);
    // The layout: frame 6 behind, the controls where they belong.
    EXPECT_EQ(menu.size.width, 480);
    EXPECT_EQ(menu.music->position.x, 193);
    EXPECT_EQ(menu.sounds->position.y, 209);
    EXPECT_EQ(menu.fullScreen->position.y, 241);
    // The unchecked hover look of a check box uses frame 10.
    EXPECT_EQ(menu.gameCursor->getFrame(velmara::ui::CheckBox::LOOK_HOVER, false), 10u);
    EXPECT_EQ(menu.cancel->position.x, 258);
    EXPECT_EQ(textOf(*menu.cancel->caption), "Cancel");
}

TEST_F(ModalWindows, TheMusicSliderIsHeardAtOnceAndOkWritesTheFloatAsTheIniDoes)
{
    SettingsMenu& menu = *g_settingsMenu;
    open(&menu);
    // 0.45 is the music volume from the ini defaults.
    EXPECT_FLOAT_EQ(menu.music->value, 0.45f);
    drag(*menu.music, 0.25f);
    EXPECT_FLOAT_EQ(menu.music->value, 0.25f);
    EXPECT_FLOAT_EQ(velmara::sound::g_groupVolumes[0].load(), 0.25f);
    // Dragging changes the heard volume at once but writes nothing to the ini before OK.
    EXPECT_EQ(iniText("mus_volume"), "0.450000");  // nothing written yet
    click(&menu, *menu.ok);
    // OK writes all four keys: floats with six decimals, and flags as lowercase true or false.
    EXPECT_EQ(iniText("mus_volume"), "0.250000");
    EXPECT_EQ(iniText("snd_volume"), "0.750000");
    EXPECT_EQ(iniText("scr_windowed"), "false");
    EXPECT_EQ(iniText("game_cursor"), "true");
    EXPECT_EQ(menu.fadeSpeed, -4.0f);  // the same display mode: it fades

    // Saving the ini to a temporary file shows the key written as a tab, "= ", the six-decimal
    // value and CRLF.
    testsupport::TempFolder folder;
    velmara::filesystem::StorageFile file(velmara::String(folder.file("ruvogame.ini").c_str()), nullptr);
    ASSERT_TRUE(ini::save(&file));
    file.close();
    const std::string saved = testsupport::readAll(folder.file("ruvogame.ini"));
    EXPECT_NE(saved.find("\nmus_volume\t= 0.250000\r\n"), std::string::npos) << saved;
}

TEST_F(ModalWindows, CancelPutsTheVolumesBackAndWritesNothing)
{
    ini::setValue("snd_volume", "0.6");
    SettingsMenu& menu = *g_settingsMenu;
    open(&menu);
    drag(*menu.music, 0.9f);
    drag(*menu.sounds, 0.1f);
    EXPECT_FLOAT_EQ(velmara::sound::g_groupVolumes[1].load(), 0.1f);
    // The dirty flag is zeroed before Cancel, so any write by Cancel would show as a nonzero
    // value.
    ini::g_dirty = 0;
    click(&menu, *menu.cancel);
    // Cancel restores both group volumes to the values read on opening: 0.45 from the defaults and
    // 0.6 from the ini.
    EXPECT_FLOAT_EQ(velmara::sound::g_groupVolumes[0].load(), 0.45f);
    EXPECT_FLOAT_EQ(velmara::sound::g_groupVolumes[1].load(), 0.6f);
    EXPECT_EQ(iniText("mus_volume"), "0.450000");
    EXPECT_EQ(ini::g_dirty, 0);
    EXPECT_EQ(menu.fadeSpeed, -4.0f);
}

TEST_F(ModalWindows, LettingGoOfTheSoundSliderPlaysASample)
{
    SettingsMenu& menu = *g_settingsMenu;
    open(&menu);
    drag(*menu.music, 0.5f);
    // Releasing the music slider plays no sample; only the sound slider plays one, once per
    // release.
    EXPECT_EQ(sounds.count("sound/problem.ogg"), 0);
    drag(*menu.sounds, 0.5f);
    EXPECT_EQ(sounds.count("sound/problem.ogg"), 1);
}

TEST_F(ModalWindows, EnterIsOkAndEscapeIsCancelOnlyWhileTheMenuIsOpen)
{
    SettingsMenu& menu = *g_settingsMenu;
    open(&menu);
    drag(*menu.music, 0.5f);
    // Enter acts as OK, writing the dragged 0.5.
    press(&menu, 0x0D);
    EXPECT_EQ(iniText("mus_volume"), "0.500000");
    EXPECT_EQ(menu.fadeSpeed, -4.0f);
    // On its way out it leaves the keys to others.
    keyboard::addKeyEvent(0x1B, true);
    menu.update(0.04f, velmara::ui::NO_CURSOR);
    EXPECT_TRUE(keyboard::hasKeyEvent(0x801B));
    velmara::input::update(0.04f);
    for (int i = 0; i < 8; ++i)
        frame(&menu);
    open(&menu);
    drag(*menu.music, 0.2f);
    // Escape on the reopened menu acts as Cancel: the 0.2 drag is undone and the ini keeps 0.5.
    press(&menu, 0x1B);
    EXPECT_FLOAT_EQ(velmara::sound::g_groupVolumes[0].load(), 0.5f);
    EXPECT_EQ(iniText("mus_volume"), "0.500000");
}

// The service lambdas capture nothing, so the call is recorded in this file-scope value; -1 means
// it was never called.
int s_systemCursor = -1;

TEST_F(ModalWindows, TheCheckBoxesBecomeTheWindowAndCursorFlagsAndTakeEffectOnOk)
{
    s_systemCursor = -1;
    g_settingsServices.setSystemCursor = [](bool systemCursor) { s_systemCursor = systemCursor ? 1 : 0; };
    SettingsMenu& menu = *g_settingsMenu;
    ini::setValue("game_cursor", "true");
    open(&menu);
    // The click toggles only the check box; the ini and the cursor service are untouched until OK.
    click(&menu, *menu.gameCursor);
    EXPECT_EQ(menu.gameCursor->checked, 0);
    EXPECT_EQ(iniText("game_cursor"), "true");  // only OK writes
    EXPECT_EQ(s_systemCursor, -1);
    click(&menu, *menu.ok);
    EXPECT_EQ(iniText("game_cursor"), "false");
    EXPECT_EQ(iniText("scr_windowed"), "false");
    // Applied at once: the system's cursor replaces the game's.
    EXPECT_EQ(s_systemCursor, 1);
    for (int i = 0; i < 8; ++i)
        frame(&menu);
    open(&menu);
    // Reopening reads the saved false back into the check box.
    EXPECT_EQ(menu.gameCursor->checked, 0);
    click(&menu, *menu.gameCursor);
    // Checking it again and pressing Enter writes true and calls the service with false.
    press(&menu, 0x0D);
    EXPECT_EQ(iniText("game_cursor"), "true");
    EXPECT_EQ(s_systemCursor, 0);
}

bool s_videoWindowed = true;

TEST_F(ModalWindows, ANewDisplayModeHidesTheMenuAtOnce)
{
    // A windowed game going full screen.
    s_videoWindowed = true;
    // The video services are stubbed: the windowed query returns the flag, and a back-buffer
    // change stores its windowed argument there.
    g_settingsServices.videoWindowed = [] { return s_videoWindowed; };
    g_settingsServices.setBackBufferSize = [](int32_t, int32_t, bool windowed) { s_videoWindowed = windowed; };
    // A main window exists only for this test and is deleted and nulled at its end.
    g_mainWindow = new GameWnd();
    ini::setValue("scr_windowed", "true");
    SettingsMenu& menu = *g_settingsMenu;
    open(&menu);
    EXPECT_EQ(menu.fullScreen->checked, 0);
    click(&menu, *menu.fullScreen);
    click(&menu, *menu.ok);
    EXPECT_EQ(iniText("scr_windowed"), "false");
    EXPECT_FALSE(s_videoWindowed);
    // With a new display mode, the menu is hidden at once instead of fading: alpha 0 and fade
    // speed 0. The disappear sound is still played once.
    EXPECT_EQ(menu.alpha, 0.0f);
    EXPECT_EQ(menu.fadeSpeed, 0.0f);
    EXPECT_FALSE(Widget::isShownWithParents(&menu));
    EXPECT_EQ(sounds.count("sound/window_disappear.ogg"), 1);
    delete g_mainWindow;
    g_mainWindow = nullptr;
}

// The in-game menu.

TEST_F(ModalWindows, TheMenuShowsItsFiveButtonsWithTheirCaptions)
{
    InGameMenu& menu = *g_inGameMenu;
    EXPECT_EQ(menu.size.width, 400);  // frame 78
    // (1366 - 400) / 2 = 483.
    EXPECT_EQ(menu.position.x, (1366 - 400) / 2);
    const char* names[] = {"btn_continue", "btn_settings", "btn_replay", "btn_map", "btn_exit_to_menu"};
    const char* captions[] = {"Continue", "Settings", "Replay", "World map", "Main menu"};
    for (int i = 0; i < 5; ++i) {
        auto* button = dynamic_cast<velmara::ui::Button*>(menu.findChild(names[i]));
        ASSERT_NE(button, nullptr) << names[i];
        EXPECT_EQ(button->position.x, 111);
        // The buttons are stacked 45 px apart: y 144, 189, 234, 279, 324.
        EXPECT_EQ(button->position.y, 144 + 45 * i);
        EXPECT_EQ(button->getFrame(velmara::ui::Button::LOOK_NORMAL), 74u);
        EXPECT_EQ(button->getFrame(velmara::ui::Button::LOOK_DISABLED), 77u);
        EXPECT_EQ(button->getColor(velmara::ui::Button::LOOK_HOVER, true), 0xFFF8E400u);
        ASSERT_NE(button->caption, nullptr);
        EXPECT_EQ(textOf(*button->caption), captions[i]);
    }
}

TEST_F(ModalWindows, EscapeClosesTheMenuAndIsTakenFromTheQueue)
{
    open(g_inGameMenu);
    keyboard::addKeyEvent(0x1B, true);
    g_inGameMenu->update(0.04f, velmara::ui::NO_CURSOR);
    // Escape is consumed by the menu and starts its fade-out within the same update.
    EXPECT_FALSE(keyboard::hasKeyEvent(0x801B));
    EXPECT_EQ(g_inGameMenu->fadeSpeed, -4.0f);
    velmara::input::update(0.04f);
    EXPECT_EQ(sounds.count("sound/window_disappear.ogg"), 1);
}

TEST_F(ModalWindows, ContinueClosesSettingsOpensOverTheMenu)
{
    open(g_inGameMenu);
    click(g_inGameMenu, *g_inGameMenu->findChild("btn_settings"));
    // Settings opens the settings menu fading in at 4 while the in-game menu stays fully shown and
    // open.
    EXPECT_TRUE(Widget::isShownWithParents(g_settingsMenu));
    EXPECT_EQ(g_settingsMenu->fadeSpeed, 4.0f);
    EXPECT_EQ(g_inGameMenu->alpha, 1.0f);
    EXPECT_GT(g_inGameMenu->fadeSpeed, 0.0f);
    // The in-game menu still takes clicks while the settings menu is shown; Continue then closes
    // it.
    click(g_inGameMenu, *g_inGameMenu->findChild("btn_continue"));
    EXPECT_EQ(g_inGameMenu->fadeSpeed, -4.0f);
    EXPECT_EQ(sounds.count("sound/button_push.ogg"), 2);
}

TEST_F(ModalWindows, TheLeavingButtonsAskInTheMessageBoxFirst)
{
    struct Case {
        const char* button;
        const char* title;
        const char* text;
    } cases[] = {{"btn_replay", "Replay?", "Again?"},
                 {"btn_map", "To the map?", "Leave for the map?"},
                 {"btn_exit_to_menu", "To the menu?", "Leave for the menu?"}};
    for (const Case& c : cases) {
        // The box is hidden before each case, so the shown check proves that this button opened
        // it.
        hideModal(g_messageBox);
        open(g_inGameMenu);
        Widget* button = g_inGameMenu->findChild(c.button);
        click(g_inGameMenu, *button);
        EXPECT_TRUE(Widget::isShownWithParents(g_messageBox)) << c.button;
        EXPECT_EQ(g_messageBox->kind, MessageBoxA::kQuestion);
        EXPECT_EQ(g_messageBox->requester(), button);
        EXPECT_EQ(textOf(g_messageBox->title->label), c.title);
        EXPECT_EQ(textOf(g_messageBox->text->label), c.text);
        EXPECT_EQ(g_messageBox->yes->alpha, 1.0f);
        // Nothing leaves the level before the answer; the menu stays open.
        EXPECT_EQ(g_nextGameState, 9);
        EXPECT_GT(g_inGameMenu->fadeSpeed, 0.0f);
    }
}

TEST_F(ModalWindows, AClosingMenuIgnoresItsButtons)
{
    open(g_inGameMenu);
    // After closeModal, a click on Settings opens nothing and plays no sound.
    closeModal(g_inGameMenu);
    click(g_inGameMenu, *g_inGameMenu->findChild("btn_settings"));
    EXPECT_FALSE(Widget::isShownWithParents(g_settingsMenu));
    EXPECT_EQ(sounds.count("sound/button_push.ogg"), 0);
}

} // namespace
