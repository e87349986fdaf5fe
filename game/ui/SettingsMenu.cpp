// The settings menu.
#include "game/ui/SettingsMenu.h"

#include "engine/app/IniFile.h"
#include "engine/core/Math.h"
#include "engine/sound/Sound.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextLabel.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/GameSettings.h"
#include "game/app/Profiles.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/WindowParts.h"

namespace ruvo {

using velmara::math::clampUnit;

namespace {

constexpr uint32_t kBackgroundFrame = 6;
// The four frame numbers of the menu buttons' looks in the common atlas.
constexpr ButtonLooks kButtonLooks = menuButtonLooks(2, 3, 4, 5);
// Indexed by check box look in addCheckBox; the first two looks share the mark frame 10.
constexpr uint32_t kBoxFrames[3] = {7, 8, 9};
constexpr uint32_t kMarkFrames[3] = {10, 10, 11};
constexpr uint32_t kTrackFrame = 12;
constexpr uint32_t kFillFrame = 13;
constexpr uint32_t kTitleAlignment = 0x44;
// Check box captions start after their box; slider captions end before
// their slider.
constexpr uint32_t kCheckCaptionAlignment =
    velmara::video::TextLabel::kAlignLeft | velmara::video::TextLabel::kAlignMiddle;
constexpr uint32_t kSliderCaptionAlignment =
    velmara::video::TextLabel::kAlignRight | velmara::video::TextLabel::kAlignMiddle;
constexpr velmara::ui::Size kCheckCaptionSize{264, 38};
constexpr velmara::ui::Size kSliderCaptionSize{148, 38};
// A slider caption ends short of the knob, which at zero reaches half its
// width left of the slider.
constexpr int32_t kSliderCaptionX = 30;

// The same track, fill and thumb frames go on both the enabled and the disabled look, so a
// disabled slider looks the same as an enabled one.
velmara::ui::Slider* addSlider(velmara::ui::Window& window, velmara::video::TextureAtlas* atlas, const char* name,
                               velmara::ui::Point at)
{
    auto* slider = new velmara::ui::Slider(atlas);
    slider->name = name;
    for (bool enabledLook : {true, false}) {
        slider->setFrame(kTrackFrame, enabledLook, false);
        slider->setFrame(kFillFrame, enabledLook, true);
        slider->setThumbFrame(enabledLook);
    }
    slider->setPosition(at);
    velmara::ui::Widget::setParent(slider, &window);
    // The reference taken by new is released only after setParent, once the slider is already
    // attached to the window.
    slider->release();
    return slider;
}

velmara::ui::CheckBox* addCheckBox(velmara::ui::Window& window, velmara::video::TextureAtlas* atlas,
                                   const char* name, velmara::ui::Point at)
{
    auto* box = new velmara::ui::CheckBox(atlas);
    box->name = name;
    for (uint32_t look = 0; look < velmara::ui::CheckBox::LOOK_COUNT; ++look) {
        // The third argument picks the box frame (true) or the mark frame (false) of each look.
        box->setFrame(look, kBoxFrames[look], true);
        box->setFrame(look, kMarkFrames[look], false);
    }
    box->setPosition(at);
    velmara::ui::Widget::setParent(box, &window);
    box->release();
    return box;
}

} // namespace

SettingsMenu::SettingsMenu()
{
    using velmara::ui::Point;
    // The atlas is loaded first: the background, sliders, check boxes and buttons are all built on
    // it.
    m_atlas = velmara::video::TextureAtlas::load("interface/common", nullptr);
    addBackground(this, m_atlas, kBackgroundFrame);
    constexpr velmara::ui::Size kTitleSize{336, 87};
    // The title is centred across the window: with a width of 500 it starts at (500 - 336) / 2 =
    // 82.
    addText(this, "fonts/title75_ui", "wnd_settings_hndl", kTitleAlignment,
            Point{(size.width - kTitleSize.width) / 2, kWindowTitleTop}, kTitleSize);
    constexpr const char* kCaptionFont = "fonts/plain40b_ui";
    // The caption spans x 30 to 178 and is right-aligned, so it ends short of the slider at x 193.
    addText(this, kCaptionFont, "sld_music", kSliderCaptionAlignment, Point{kSliderCaptionX, 153}, kSliderCaptionSize);
    music = addSlider(*this, m_atlas, "sld_music", Point{193, 165});
    addText(this, kCaptionFont, "sld_sounds", kSliderCaptionAlignment, Point{kSliderCaptionX, 199}, kSliderCaptionSize);
    sounds = addSlider(*this, m_atlas, "sld_sounds", Point{193, 209});
    fullScreen = addCheckBox(*this, m_atlas, "chk_full_scr", Point{91, 241});
    // The check box starts at x 91 and its left-aligned caption at x 140, to the box's right.
    addText(this, kCaptionFont, "chk_full_scr", kCheckCaptionAlignment, Point{140, 241}, kCheckCaptionSize);
    gameCursor = addCheckBox(*this, m_atlas, "chk_cursor", Point{91, 284});
    addText(this, kCaptionFont, "chk_cursor", kCheckCaptionAlignment, Point{140, 284}, kCheckCaptionSize);
    velmara::video::Font* buttonFont = velmara::video::FontCache::get("fonts/plain32bold");
    ok = addButton(this, m_atlas, buttonFont, kButtonLooks, "mb_btn_ok", Point{98, 338});
    cancel = addButton(this, m_atlas, buttonFont, kButtonLooks, "mb_btn_cancel", Point{258, 338});
    centreWindow(*this);
    // Built fully transparent; it is only seen once shown.
    alpha = 0.0f;
}

SettingsMenu::~SettingsMenu()
{
    // The children are removed before the atlas is deleted, since their frames come from it.
    removeAllChildren();
    delete m_atlas;
}

void SettingsMenu::update(float dt, velmara::ui::Point cursor)
{
    // This runs before the modal test, so the full-screen box follows a mode switch even while the
    // menu takes no input.
    showModeInForce();
    if (!updateModal(*this, dt, cursor))
        return;
    // Enter and Escape go through onEvent as clicks, so they play the button sound and take the
    // same path as OK and Cancel.
    if (takeKeyEvent(kEnterDown))
        onEvent(velmara::ui::EVENT_CLICKED, ok);
    else if (takeKeyEvent(kEscapeDown))
        onEvent(velmara::ui::EVENT_CLICKED, cancel);
}

void SettingsMenu::draw()
{
    drawOverBackdrop(*this);
}

void SettingsMenu::onEvent(uint32_t code, velmara::ui::Widget* sender)
{
    // The base window handles every event first; only events with a sender are looked at here.
    Window::onEvent(code, sender);
    if (sender == nullptr)
        return;
    switch (code) {
    case velmara::ui::EVENT_VALUE_CHANGED:
        // Heard at once; nothing is written until OK.
        if (sender == music)
            velmara::sound::setVolume(0, clampUnit(music->value));
        else if (sender == sounds)
            velmara::sound::setVolume(1, clampUnit(sounds->value));
        break;
    case velmara::ui::EVENT_DRAG_ENDED:
        // When the player lets go of the sounds slider, a sample sound plays at the new volume.
        if (sender == sounds)
            playInterfaceSound("sound/problem.ogg");
        break;
    case velmara::ui::EVENT_CLICKED:
        playButtonSound();
        if (sender == ok) {
            accept();
        } else if (sender == cancel) {
            // Cancel puts back the volumes read when the menu opened; the ini is left untouched
            // and check box changes are dropped.
            velmara::sound::setVolume(0, clampUnit(cancelMusicVolume));
            velmara::sound::setVolume(1, clampUnit(cancelSoundVolume));
            closeModal(this);
        }
        break;
    default:
        break;
    }
}

void SettingsMenu::onShow(bool shown)
{
    if (shown) {
        centreWindow(*this);
        // Each show reloads the controls from the ini, so changes that were never confirmed with
        // OK do not carry over to the next opening.
        loadControls();
    }
    playShowSound(shown, m_open);
}

void SettingsMenu::loadControls()
{
    using namespace velmara::app;
    // The ini volumes are kept for Cancel before the sliders move and change the live volumes.
    cancelMusicVolume = inifile::getFloat("mus_volume");
    cancelSoundVolume = inifile::getFloat("snd_volume");
    // A slider that moves raises its change event, which applies the volume.
    music->setValue(clampUnit(cancelMusicVolume));
    sounds->setValue(clampUnit(cancelSoundVolume));
    // The ini stores "windowed" but the box means full screen, so the value is inverted: windowed
    // true leaves the box unticked.
    fullScreen->checked = iniBool("scr_windowed") ? 0 : 1;
    gameCursor->checked = iniBool("game_cursor") ? 1 : 0;
    // The mode at opening is recorded, so showModeInForce reacts only to switches made later.
    m_windowedShown = isVideoWindowed();
}

void SettingsMenu::showModeInForce()
{
    const bool windowed = isVideoWindowed();
    // While the mode stays the same, a box the player ticked or unticked keeps its state until the
    // mode itself changes.
    if (windowed == m_windowedShown)
        return;
    m_windowedShown = windowed;
    fullScreen->checked = windowed ? 0 : 1;
}

void SettingsMenu::accept()
{
    using namespace velmara::app;
    // The raw slider values are written; clamping is applied only when a volume is passed to the
    // sound system.
    inifile::setFloat("mus_volume", music->value);
    inifile::setFloat("snd_volume", sounds->value);
    // Inverted back: an unticked full-screen box stores windowed as true.
    inifile::setBool("scr_windowed", fullScreen->checked == 0);
    inifile::setBool("game_cursor", gameCursor->checked != 0);
    // The mode before applySettings is compared with the mode after it, to choose between hiding
    // and closing.
    const bool windowed = isVideoWindowed();
    applySettings();
    // A new display mode rebuilds the render target: the menu does not
    // fade over it.
    if (isVideoWindowed() != windowed)
        hideModal(this);
    else
        closeModal(this);
}

} // namespace ruvo
