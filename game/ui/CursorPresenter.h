// The game's drawn cursor over the back buffer.
#pragma once

#include "game/level/CursorState.h"
#include "game/ui/GameCursorPresenter.h"

#include <cstdint>

namespace velmara::windowsystem {
class Widget;
}

namespace ruvo {

class CursorPresenter : public framework::GameCursorPresenter {
public:
    // The cursor atlas and the flash shown on a click.
    CursorPresenter(const char* cursorsAtlas, const char* flashAtlas);
    ~CursorPresenter() override = default;
    CursorPresenter(const CursorPresenter&) = delete;
    CursorPresenter& operator=(const CursorPresenter&) = delete;

    void draw() override;
    void update(float seconds, CursorState* state) override;

    // Set: the system cursor shows and nothing is drawn.
    uint8_t systemCursor = 0;
    // The window whose cursor the game replaces by the blank one.
    velmara::windowsystem::Widget* window = nullptr;
    CursorState last{};
    uint32_t updates = 0;
};

extern CursorPresenter* g_cursorPresenter;

} // namespace ruvo
