// The message box.
#include "game/ui/MessageBoxA.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/GameApp.h"
#include "game/app/Profiles.h"
#include "game/app/ScreenState.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/WindowParts.h"

namespace ruvo {

namespace {

constexpr uint32_t kBackgroundFrame = 1;
constexpr ButtonLooks kButtonLooks = menuButtonLooks(2, 3, 4, 5);
constexpr uint32_t kTextAlignment = 0x44;

} // namespace

MessageBoxA::MessageBoxA()
{
    // The background's size sets the window size, so the title and text can be centred
    // horizontally within it.
    m_atlas = velmara::video::TextureAtlas::load("interface/common", nullptr);
    addBackground(this, m_atlas, kBackgroundFrame);
    constexpr velmara::ui::Size kTitleSize{343, 87};
    constexpr velmara::ui::Size kTextSize{351, 83};
    title = addText(this, "fonts/title75_ui", nullptr, kTextAlignment,
                    velmara::ui::Point{(size.width - kTitleSize.width) / 2, kWindowTitleTop}, kTitleSize);
    title->name = "title";
    velmara::video::Font* font = velmara::video::FontCache::get("fonts/plain32bold");
    text = addText(this, "fonts/plain40b_ui", nullptr, kTextAlignment,
                   velmara::ui::Point{(size.width - kTextSize.width) / 2, 112}, kTextSize);
    text->name = "text";
    // Yes and No sit left and right with OK centred between them; OK alone stays visible until
    // setup.
    yes = addButton(this, m_atlas, font, kButtonLooks, "mb_btn_yes", velmara::ui::Point{89, 208});
    no = addButton(this, m_atlas, font, kButtonLooks, "mb_btn_no", velmara::ui::Point{236, 208});
    ok = addButton(this, m_atlas, font, kButtonLooks, "mb_btn_ok", velmara::ui::Point{162, 208});
    showAtOnce(yes, false);
    showAtOnce(no, false);
    centreWindow(*this);
    // Alpha 0 keeps the box hidden until it is opened.
    alpha = 0.0f;
}

MessageBoxA::~MessageBoxA()
{
    // This drops the reference setup took. The children are removed before the atlas they draw
    // from is deleted.
    velmara::releaseReference(m_requester);
    removeAllChildren();
    delete m_atlas;
}

void MessageBoxA::setup(const velmara::String& titleText, const velmara::String& bodyText, uint32_t boxKind,
                        velmara::ui::Widget* requesterButton)
{
    title->label.setText(titleText);
    text->label.setText(bodyText);
    kind = boxKind;
    // The new requester is counted before the old one is released, so passing the button already
    // held never drops its count to zero in between.
    if (requesterButton != nullptr)
        requesterButton->addRef();
    velmara::releaseReference(m_requester);
    m_requester = requesterButton;
    const bool question = kind == kQuestion;
    showAtOnce(yes, question);
    showAtOnce(no, question);
    showAtOnce(ok, !question);
}

void MessageBoxA::update(float dt, velmara::ui::Point cursor)
{
    // Without the modal's input nothing below runs. Enter returns after its click so the same
    // frame cannot also take Escape.
    if (!updateModal(*this, dt, cursor))
        return;
    if (takeKeyEvent(kEnterDown)) {
        onEvent(velmara::ui::EVENT_CLICKED, kind == kQuestion ? yes : ok);
        return;
    }
    // A notice takes Escape too, so that nothing under it acts on it.
    if (takeKeyEvent(kEscapeDown) && kind == kQuestion)
        onEvent(velmara::ui::EVENT_CLICKED, no);
}

void MessageBoxA::draw()
{
    drawOverBackdrop(*this);
}

void MessageBoxA::onEvent(uint32_t code, velmara::ui::Widget* sender)
{
    Window::onEvent(code, sender);
    if (code != velmara::ui::EVENT_CLICKED || sender == nullptr)
        return;
    // Any click with a sender plays the sound, even from a widget that is not one of the three
    // buttons.
    playButtonSound();
    if (sender != yes && sender != no && sender != ok)
        return;
    // The box is closed before Yes acts, so the action can open or set up the box again.
    closeModal(this);
    if (sender == yes)
        answerYes();
}

void MessageBoxA::onShow(bool shown)
{
    if (shown)
        centreWindow(*this);
    playShowSound(shown, m_open);
}

void MessageBoxA::answerYes()
{
    if (m_requester == nullptr)
        return;
    // A copy: what Yes does may set the box up anew and let the button go.
    const velmara::String asked = m_requester->name;
    if (asked == "btn_exit") {
        GameApp::quit();
    } else if (asked == "btn_replay") {
        startCurrentProfileLevel();
    } else if (asked == "btn_map") {
        GameApp::openMapOrCeremonialArea();
    } else if (asked == "btn_exit_to_menu") {
        g_nextGameState = 2;
    } else if (asked == "btn_deleteuser") {
        const int32_t index = GameApp::menuProfileIndex();
        // A negative index means there is no menu profile, and nothing is deleted.
        if (index >= 0)
            deleteProfile(static_cast<unsigned>(index));
    }
}

} // namespace ruvo
