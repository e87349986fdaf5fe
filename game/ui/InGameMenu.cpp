// The in-game menu.
#include "game/ui/InGameMenu.h"

#include "engine/video/FontCache.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/StringTable.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/WindowParts.h"


namespace ruvo {

namespace {

constexpr uint32_t kBackgroundFrame = 78;
constexpr ButtonLooks kButtonLooks = menuButtonLooks(74, 75, 76, 77);
// Passed to addText as the title's alignment.
constexpr uint32_t kTitleAlignment = 0x44;
// The left edge of every button; the buttons stand 45 pixels apart, from 144 down to 324.
constexpr int32_t kButtonX = 111;

struct MenuButton {
    const char* name;
    int32_t y;
};

// Top to bottom. Each name is matched by onEvent and kQuestions, so renaming a button here means
// renaming it there too.
constexpr MenuButton kButtons[] = {
    {"btn_continue", 144}, {"btn_settings", 189}, {"btn_replay", 234}, {"btn_map", 279}, {"btn_exit_to_menu", 324}};

// The confirmation each leaving button asks for: title and text keys.
struct Question {
    const char* button;
    const char* title;
    const char* text;
};

// Continue and settings are handled before onEvent reaches this table, so only these three buttons
// ask a question.
constexpr Question kQuestions[] = {{"btn_replay", "wnd_replay_hndl", "wnd_replay_text"},
                                   {"btn_map", "wnd_exit_to_map_hndl", "wnd_exit_to_map_text"},
                                   {"btn_exit_to_menu", "wnd_exit_to_menu_hndl", "wnd_exit_to_menu_text"}};

} // namespace

InGameMenu::InGameMenu()
{
    m_atlas = velmara::video::TextureAtlas::load("interface/ingame", nullptr);
    addBackground(this, m_atlas, kBackgroundFrame);
    constexpr velmara::ui::Size kTitleSize{275, 87};
    // The title is centred across the window: a window 500 wide puts it at (500 - 275) / 2 = 112.
    addText(this, "fonts/title75_ui", "wnd_hndl_menu", kTitleAlignment,
            velmara::ui::Point{(size.width - kTitleSize.width) / 2, kWindowTitleTop}, kTitleSize);
    velmara::video::Font* font = velmara::video::FontCache::get("fonts/plain32bold");
    for (const MenuButton& button : kButtons)
        addButton(this, m_atlas, font, kButtonLooks, button.name, velmara::ui::Point{kButtonX, button.y});
    // Centred only once every part has been added.
    centreWindow(*this);
    // The menu starts unseen until it is shown.
    alpha = 0.0f;
}

InGameMenu::~InGameMenu()
{
    // The controls draw from the atlas: they go first.
    removeAllChildren();
    delete m_atlas;
}

void InGameMenu::update(float dt, velmara::ui::Point cursor)
{
    // Because of the &&, the Escape event is taken only while updateModal returns true; otherwise
    // it is left for whoever reads it next.
    if (updateModal(*this, dt, cursor) && takeKeyEvent(kEscapeDown))
        closeModal(this);
}

void InGameMenu::draw()
{
    // The question asked from the menu takes its place.
    drawUnder(*this, {g_messageBox});
}

void InGameMenu::onEvent(uint32_t code, velmara::ui::Widget* sender)
{
    // The base window's handling runs first for every event, including the clicks the menu acts on
    // below.
    Window::onEvent(code, sender);
    if (code != velmara::ui::EVENT_CLICKED || sender == nullptr)
        return;
    // Every click that has a sender plays the sound, even one whose name matches nothing below.
    playButtonSound();
    if (sender->name == "btn_continue") {
        closeModal(this);
        return;
    }
    if (sender->name == "btn_settings") {
        // Over the menu, which stays open underneath.
        openModal(g_settingsMenu);
        return;
    }
    for (const Question& question : kQuestions) {
        // While g_messageBox is null, no question matches, so the three leaving buttons do nothing
        // beyond the sound.
        if (sender->name != question.button || g_messageBox == nullptr)
            continue;
        // The pressed button is handed to the message box along with the localized title and text.
        g_messageBox->setup(localize(question.title), localize(question.text), MessageBoxA::kQuestion, sender);
        openModal(g_messageBox);
        return;
    }
}

void InGameMenu::onShow(bool shown)
{
    // Centred again each time the menu is shown.
    if (shown)
        centreWindow(*this);
    playShowSound(shown, m_open);
}

} // namespace ruvo
