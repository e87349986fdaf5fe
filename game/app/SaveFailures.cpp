// The one-time notices of files that could not be written.
#include "game/app/SaveFailures.h"

#include "engine/ui/Widget.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "game/app/StringTable.h"
#include "game/ui/InGameMenu.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/SettingsMenu.h"

#include <cstdio>
#include <string>
#include <vector>

namespace ruvo {

namespace {

enum class Notice { None, Due, Given };

std::vector<std::string> g_reportedPaths;
Notice g_notice = Notice::None;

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

void tellFailedSave()
{
    if (g_notice != Notice::Due || g_messageBox == nullptr || !screenFreeForNotice())
        return;
    g_messageBox->setup(localize("wnd_warning_hndl"), localize("wnd_cant_save_text"), MessageBoxA::kNotice,
                        nullptr);
    openModal(g_messageBox);
    g_notice = Notice::Given;
}

void resetSaveFailures()
{
    g_reportedPaths.clear();
    g_notice = Notice::None;
}

} // namespace ruvo
