// The notices of save files that could not be written or loaded.
#include "game/app/SaveFailures.h"

#include "engine/core/Text.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "game/app/StringTable.h"
#include "game/ui/InGameMenu.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/WindowParts.h"

#include <cstdio>
#include <string>
#include <vector>

namespace ruvo {

namespace {

enum class Notice { None, Due, Given };

std::vector<std::string> g_reportedPaths;
Notice g_notice = Notice::None;

// The players of the save files the start could not load, empty where the
// file shows none, each told on screen in turn.
std::vector<std::u16string> g_lostProfiles;

bool shown(const velmara::ui::Widget* window)
{
    return window != nullptr && velmara::ui::Widget::isShownWithParents(window);
}

// The main menu or a level, settled, with nothing of the player's open
// over it: a notice then interrupts no question, name or menu.
bool screenFreeForNotice()
{
    if (g_gameState != g_nextGameState || g_screenFade == nullptr || g_screenFade->speed > 0.0f
        || !g_screenFade->isComplete())
        return false;
    if (shown(g_messageBox) || shown(g_settingsMenu))
        return false;
    if (g_gameState == 2)
        return g_mainMenu != nullptr && !shown(g_mainMenu->usersList) && !shown(g_mainMenu->newUser);
    return g_gameState == 9 && !shown(g_inGameMenu);
}

} // namespace

void reportFailedSave(const velmara::String& path)
{
    if (g_notice == Notice::None)
        g_notice = Notice::Due;
    const std::string text(path.c_str());
    for (const std::string& reported : g_reportedPaths) {
        if (reported == text)
            return;
    }
    g_reportedPaths.push_back(text);
    std::fprintf(stderr, "ruvo: cannot write \"%s\"; it is tried again after the next change\n", text.c_str());
}

void reportLostProfile(const velmara::String& file, const velmara::String& keptAs, const char16_t* name)
{
    std::string player;
    if (name != nullptr) {
        char utf8[64];
        velmara::wideToUtf8(utf8, sizeof(utf8), name);
        player = std::string(" of \"") + utf8 + "\"";
    }
    if (keptAs.empty())
        std::fprintf(stderr, "ruvo: cannot load the save%s in \"%s\"; it is left in its place and never written over\n",
                     player.c_str(), file.c_str());
    else
        std::fprintf(stderr, "ruvo: cannot load the save%s in \"%s\"; it is kept as \"%s\"\n", player.c_str(),
                     file.c_str(), keptAs.c_str());
    g_lostProfiles.push_back(name != nullptr ? name : u"");
}

void tellSaveNotices()
{
    if (g_messageBox == nullptr || (g_lostProfiles.empty() && g_notice != Notice::Due) || !screenFreeForNotice())
        return;
    if (g_lostProfiles.empty()) {
        g_messageBox->setup(localize("wnd_warning_hndl"), localize("wnd_cant_save_text"), MessageBoxA::kNotice,
                            nullptr);
        g_notice = Notice::Given;
    } else {
        // The name breaks no word of the notice.
        const std::u16string& name = g_lostProfiles.front();
        const velmara::String text =
            name.empty() ? localize("wnd_lost_save_text")
                         : insertName(localize("wnd_lost_user_text"), "%USER_NAME%", name.c_str(),
                                      &g_messageBox->text->label, g_messageBox->text->size.width, false);
        g_messageBox->setup(localize("wnd_warning_hndl"), text, MessageBoxA::kNotice, nullptr);
        g_lostProfiles.erase(g_lostProfiles.begin());
    }
    openModal(g_messageBox);
}

void resetSaveFailures()
{
    g_reportedPaths.clear();
    g_notice = Notice::None;
    g_lostProfiles.clear();
}

} // namespace ruvo
