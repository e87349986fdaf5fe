// The profile list of the main menu.
#include "game/ui/UsersList.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextLabel.h"
#include "game/app/Profiles.h"
#include "game/app/StringTable.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/NewUser.h"
#include "game/ui/ScreenWidgets.h"


#include <cstring>

namespace ruvo {

namespace {

// Given to colors[1] of every row; refresh enables only the selected row, so the other names take
// this grey while the selected one keeps the white that addText gave both colours.
constexpr uint32_t kGreyName = 0xFF767371;
// Row k stands at x 220, y 155 + 39k: the five rows start at y 155, 194, 233, 272 and 311, each 45
// high, so neighbouring rows overlap by 6 pixels.
constexpr int32_t kRowX = 220;
constexpr int32_t kFirstRowY = 155;
constexpr int32_t kRowStep = 39;
// A name keeps this far from the sides of its row, on one line.
constexpr int32_t kRowMargin = 8;

// Frames 2 to 5 of the common atlas give the normal, hover, pressed and disabled looks of the
// list's four buttons.
constexpr ButtonLooks kListButtons = menuButtonLooks(2, 3, 4, 5);

// A menu button in the bold font whose caption, when the font gave it one, is moved 3 pixels to
// the left.
velmara::ui::Button* addListButton(velmara::ui::Widget* parent, velmara::video::TextureAtlas* common,
                                   const char* name, velmara::ui::Point at)
{
    velmara::ui::Button* button =
        addButton(parent, common, velmara::video::FontCache::get("fonts/plain32bold"), kListButtons, name, at);
    if (button->caption != nullptr)
        button->caption->setTextOffset(-3, 0);
    return button;
}

uint32_t profileCount()
{
    return static_cast<uint32_t>(g_profiles.size());
}

} // namespace

// The rows are built without a key and get their names only in refresh. With a null naming window,
// rename does nothing and new still adds a profile but opens no window.
UsersList::UsersList(NewUser* naming, velmara::video::TextureAtlas* mainmenu2, velmara::video::TextureAtlas* common)
    : newUser(naming)
{
    alignment = velmara::ui::ALIGN_CENTER | velmara::ui::ALIGN_MIDDLE;
    addBackground(this, mainmenu2, 0);
    addTitle(this, velmara::ui::Point{60, 10}, velmara::ui::Size{392, 87}, "wnd_userslist_hndl");
    newButton = addListButton(this, common, "btn_newuser", velmara::ui::Point{56, 147});
    deleteButton = addListButton(this, common, "btn_deleteuser", velmara::ui::Point{56, 187});
    renameButton = addListButton(this, common, "btn_renameuser", velmara::ui::Point{56, 227});
    closeButton = addListButton(this, common, "btn_close", velmara::ui::Point{56, 331});
    for (uint32_t k = 0; k < kRows; ++k) {
        rows[k] = addText(this, "fonts/plain40b_ui", nullptr, 0x44,
                          velmara::ui::Point{kRowX, kFirstRowY + kRowStep * int32_t(k)}, velmara::ui::Size{245, 45});
        rows[k]->colors[1] = kGreyName;
    }
}

// Opening always starts on the current profile, whatever was selected when the list last closed.
void UsersList::onShow(bool shown)
{
    if (shown) {
        selected = g_currentProfileIndex;
        playInterfaceSound("sound/window_appear.ogg");
    } else {
        playInterfaceSound("sound/window_disappear.ogg");
    }
}

void UsersList::refresh()
{
    const uint32_t count = profileCount();
    // New only while there is room below the capacity, and delete only while two or more profiles
    // exist, so the last profile cannot be removed from here.
    newButton->setEnabled(count < kProfileCapacity);
    deleteButton->setEnabled(count > 1);
    for (uint32_t k = 0; k < kRows; ++k) {
        velmara::ui::Text* row = rows[k];
        const bool shown = k < count;
        // Rows past the last profile are hidden: with three profiles, rows 3 and 4 are.
        showAtOnce(row, shown);
        if (!shown)
            continue;
        // A name too long for its row is cut at its end.
        row->label.setText(fittingName(row->label, g_profiles[k].name, row->size.width - 2 * kRowMargin, false));
        row->setEnabled(k == selected);
        // An update without time or cursor applies the new text and enabled flag at once, with no
        // hover look.
        row->update(0.0f, velmara::ui::NO_CURSOR);
    }
}

void UsersList::update(float dt, velmara::ui::Point cursor)
{
    // The base update may hide the window; a hidden list reads no input and leaves its rows as
    // they are.
    Window::update(dt, cursor);
    if (!isVisible())
        return;
    const uint32_t count = profileCount();
    // A selection past the end, as after a deletion, falls to the last profile: with 3 profiles, 4
    // becomes 2. With no profiles it is left as it is.
    if (count > 0 && selected > count - 1)
        selected = count - 1;
    using namespace velmara::input;
    // Held within range: the update that opens the list has no cursor.
    const velmara::ui::Point local = velmara::ui::subtractPoints(cursor, position);
    if (cursor.x != INT32_MIN && cursor.x != INT32_MAX && isInside(local)) {
        const uint8_t doubleClick = mouse::BUTTON_LEFT | mouse::EVENT_DOUBLE_CLICK;
        const uint8_t press = mouse::BUTTON_LEFT | mouse::EVENT_PRESS;
        // A double click wins over a press in the same frame; only the event chosen is removed
        // from the queue.
        uint8_t code = mouse::hasButtonEvent(doubleClick) ? doubleClick : mouse::hasButtonEvent(press) ? press : 0;
        if (code != 0) {
            mouse::removeButtonEvent(code);
            // Only shown rows are hit; a click between or beside them keeps the selection.
            for (uint32_t k = 0; k < kRows && k < count; ++k) {
                const velmara::ui::Text* row = rows[k];
                const velmara::ui::Point inRow = velmara::ui::subtractPoints(local, row->position);
                if (row->isInside(inRow)) {
                    selected = k;
                    break;
                }
            }
            // A double click closes after selecting, so the row clicked becomes the current
            // profile; on no row it closes with the old selection.
            if (code == doubleClick) {
                close();
                return;
            }
        }
    }
    // Escape stores the selection too rather than discarding it.
    if (takeKeyEvent(kEscapeDown)) {
        close();
        return;
    }
    refresh();
}

void UsersList::close()
{
    // The selection is stored before the modal closes, whichever of the close button, Escape or a
    // double click asked for it.
    storeSettings(selected);
    closeModal(this);
}

void UsersList::onEvent(uint32_t code, velmara::ui::Widget* sender)
{
    Window::onEvent(code, sender);
    if (code != velmara::ui::EVENT_CLICKED || sender == nullptr)
        return;
    if (sender == newButton) {
        // addProfile runs even without a naming window; the new profile is the last one, so naming
        // gets index count - 1 and true, while rename passes the selection and false.
        if (addProfile() && newUser != nullptr) {
            newUser->setTarget(profileCount() - 1, true);
            openModal(newUser);
        }
    } else if (sender == renameButton) {
        if (newUser != nullptr && selected < profileCount()) {
            newUser->setTarget(selected, false);
            openModal(newUser);
        }
    } else if (sender == deleteButton) {
        // Nothing is deleted here: the button goes along as the question's sender and the answer
        // decides.
        if (selected < profileCount()) {
            // The question breaks no word of a name too long for its line.
            velmara::ui::Text* line = g_messageBox != nullptr ? g_messageBox->text : nullptr;
            const velmara::String text =
                insertName(localize("wnd_dltuser_text"), "%USER_NAME%", g_profiles[selected].name,
                           line != nullptr ? &line->label : nullptr,
                           line != nullptr ? line->size.width - 2 * kRowMargin : 0, false);
            askQuestion(localize("wnd_dltuser_hndl"), text, sender);
        }
    } else if (sender == closeButton) {
        close();
    } else {
        // Other senders return without the button sound.
        return;
    }
    playButtonSound();
}

void UsersList::draw()
{
    // The delete question and the name window it opens take its place.
    drawUnder(*this, {g_messageBox, newUser});
}

} // namespace ruvo
