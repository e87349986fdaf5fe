// The naming window of a new or renamed profile.
#include "game/ui/NewUser.h"

#include "engine/core/Math.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextLabel.h"
#include "game/app/Profiles.h"
#include "game/app/StringTable.h"
#include "game/ui/ScreenWidgets.h"
#include "game/ui/UsersList.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace ruvo {

namespace {

constexpr char16_t kBackspace = 8;
// The field as the window's picture draws it, inside its frame line.
constexpr int32_t kFieldLeft = 63;
constexpr int32_t kFieldWidth = 315;
// The name and the caret keep this far from the sides of the field.
constexpr int32_t kFieldMargin = 3;

constexpr ButtonLooks kWindowButtons = menuButtonLooks(2, 3, 4, 5);

char16_t folded(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool sameFoldedName(const char16_t* a, const char16_t* b, uint32_t units)
{
    for (uint32_t i = 0; i < units; ++i) {
        if (folded(a[i]) != folded(b[i]))
            return false;
        if (a[i] == 0)
            return true;
    }
    return true;
}

// The classification of the UTF-8 locale, whatever locale the program runs
// in: the "C" locale knows only ASCII letters.
locale_t wideLocale()
{
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

bool isNameCharacter(char16_t unit)
{
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return false;
    locale_t locale = wideLocale();
    if (locale == static_cast<locale_t>(nullptr))
        return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
    return iswalnum_l(static_cast<wint_t>(unit), locale) != 0;
}

NewUser::NewUser(velmara::video::TextureAtlas* mainmenu2, velmara::video::TextureAtlas* common)
{
    alignment = velmara::ui::ALIGN_CENTER | velmara::ui::ALIGN_MIDDLE;
    addBackground(this, mainmenu2, 1);
    addTitle(this, velmara::ui::Point{42, 10}, velmara::ui::Size{358, 87}, "wnd_newuser_hndl");
    // A whole line of the name font, accents and descenders included,
    // centred where a 44-pixel field at y 141 would be.
    constexpr velmara::ui::Point kFieldAt{kFieldLeft, 136};
    constexpr velmara::ui::Size kFieldSize{kFieldWidth, 55};
    nameText = addText(this, "fonts/plain55b_ui", nullptr, 0x44, kFieldAt, kFieldSize);
    caret = addText(this, "fonts/plain55b_ui", nullptr, 0x41, kFieldAt, kFieldSize);
    caret->label.setText("|");
    // The name stands half a caret left of the field's middle, so that
    // the name and the caret behind it are centred together.
    nameText->position.x -= caretWidth() / 2;
    velmara::video::Font* buttonFont = velmara::video::FontCache::get("fonts/plain32bold");
    okButton = addButton(this, common, buttonFont, kWindowButtons, "mb_btn_ok", velmara::ui::Point{81, 215});
    cancelButton =
        addButton(this, common, buttonFont, kWindowButtons, "mb_btn_cancel", velmara::ui::Point{245, 215});
    for (velmara::ui::Button* button : {okButton, cancelButton}) {
        if (button->caption != nullptr)
            button->caption->setTextOffset(-3, 0);
    }
}

void NewUser::setTarget(uint32_t index, bool newProfile)
{
    profileIndex = index;
    isNew = newProfile;
}

bool NewUser::isNameValid() const
{
    if (nameLength == 0)
        return false;
    for (uint32_t i = 0; i < g_profiles.size(); ++i) {
        if (i == profileIndex)
            continue;
        if (sameFoldedName(name, g_profiles[i].name, Profile::kNameUnits))
            return false;
    }
    return true;
}

int32_t NewUser::caretWidth() const
{
    const velmara::video::Font* caretFont = caret->label.font();
    return caretFont != nullptr ? caretFont->advance(u'|') : 0;
}

void NewUser::refresh()
{
    // A one-line field: the whole name whenever it fits with the caret
    // behind it, else its end, where the caret follows it.
    nameText->label.setText(fittingName(nameText->label, name, kFieldWidth - 2 * kFieldMargin - caretWidth(), true));
    okButton->setEnabled(isNameValid());
    cancelButton->setEnabled(!isNew || g_profiles.size() > 1);
}

void NewUser::onShow(bool shown)
{
    if (!shown) {
        playInterfaceSound("sound/window_disappear.ogg");
        return;
    }
    nameLength = 0;
    const Profile* profile = profileAt(profileIndex);
    if (profile != nullptr) {
        while (nameLength < kMaxNameLength && profile->name[nameLength] != 0) {
            name[nameLength] = profile->name[nameLength];
            ++nameLength;
        }
    }
    for (uint32_t i = nameLength; i <= kMaxNameLength; ++i)
        name[i] = 0;
    refresh();
    playInterfaceSound("sound/window_appear.ogg");
}

bool NewUser::typeUnit(uint16_t unit)
{
    if (unit == kBackspace) {
        if (nameLength == 0)
            return false;
        name[--nameLength] = 0;
        return true;
    }
    if (nameLength >= kMaxNameLength || !isNameCharacter(static_cast<char16_t>(unit)))
        return false;
    name[nameLength++] = static_cast<char16_t>(unit);
    name[nameLength] = 0;
    return true;
}

void NewUser::update(float dt, velmara::ui::Point cursor)
{
    Window::update(dt, cursor);
    if (!isVisible())
        return;
    // Every character typed since the last frame: the queue is emptied at
    // the end of each frame, and a quick typist puts several into one. They
    // go in before the frame's Enter, so that a name typed and confirmed
    // within one frame keeps its last letters.
    bool changed = false;
    for (uint16_t unit = velmara::input::keyboard::popChar(); unit != 0;
         unit = velmara::input::keyboard::popChar())
        changed = typeUnit(unit) || changed;
    if (changed)
        refresh();
    if (takeKeyEvent(kEnterDown)) {
        if (okButton->enabled)
            accept();
    } else if (takeKeyEvent(kEscapeDown)) {
        if (cancelButton->enabled)
            cancel();
    }
    caretPhase += 7.0f * dt;
    const float wave = 0.5f * std::sin(caretPhase) + 0.5f;
    caret->opacity = velmara::math::clampUnit(wave);
}

void NewUser::accept()
{
    Profile* profile = profileAt(profileIndex);
    if (profile == nullptr || !isNameValid())
        return;
    char utf8[64];
    velmara::wideToUtf8(utf8, sizeof(utf8), name);
    profile->setName(utf8);
    storeSettings(profileIndex);
    if (usersList != nullptr && usersList->isVisible())
        closeModal(usersList);
    closeModal(this);
    playButtonSound();
}

void NewUser::cancel()
{
    if (isNew)
        deleteProfile(profileIndex);
    closeModal(this);
    playButtonSound();
}

void NewUser::onEvent(uint32_t code, velmara::ui::Widget* sender)
{
    Window::onEvent(code, sender);
    if (code != velmara::ui::EVENT_CLICKED)
        return;
    if (sender == okButton)
        accept();
    else if (sender == cancelButton)
        cancel();
}

void NewUser::draw()
{
    if (!isVisible())
        return;
    drawBackdrop(*this);
    // The caret stands behind the name as its label centres it, or in the
    // middle of the empty field.
    const int32_t textWidth = std::clamp(nameText->label.layoutLine(0, nullptr), 0, kFieldWidth);
    caret->position.x = nameText->position.x + (kFieldWidth - textWidth) / 2 + textWidth;
    Window::draw();
}

} // namespace ruvo
