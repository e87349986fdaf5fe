// The widget builders of the menu screens.
#include "game/ui/ScreenWidgets.h"

#include "engine/ui/Drawing.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextLabel.h"
#include "game/app/StringTable.h"

#include <cstring>

namespace ruvo {

velmara::ui::Text* addTitle(velmara::ui::Widget* parent, velmara::ui::Point at, velmara::ui::Size size,
                            const char* key)
{
    // addText builds the label from the title font with the 0x44 alignment, a zero text offset and
    // the ink colour 0xFF2B1D12; the returned Text is the label added under parent.
    return addText(parent, "fonts/title75_ui", key, 0x44, at, size, velmara::ui::Point{0, 0}, 0xFF2B1D12);
}

bool wasClicked(const velmara::ui::Window& window, const char* name)
{
    // Every event the window holds this update is scanned; events without a sender are skipped,
    // names must match exactly (case included), and the first match ends the search.
    for (const velmara::ui::Window::Event& event : window.events()) {
        if (event.code == velmara::ui::EVENT_CLICKED && event.sender != nullptr &&
            std::strcmp(event.sender->name.c_str(), name) == 0)
            return true;
    }
    return false;
}

} // namespace ruvo

#include "game/ui/MessageBoxA.h"
#include "game/ui/ModalWindow.h"

namespace ruvo {

void askQuestion(const velmara::String& title, const velmara::String& body, velmara::ui::Widget* requester)
{
    // Without the shared box the question is dropped and nothing opens.
    if (g_messageBox == nullptr)
        return;
    // Yes acts by the requester's name (quit, delete the selected player).
    g_messageBox->setup(title, body, MessageBoxA::kQuestion, requester);
    openModal(g_messageBox);
}

} // namespace ruvo
