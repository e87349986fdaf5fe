// The cursor as the game step sees it each frame, and who draws it.
#pragma once

#include <cstdint>

namespace framework {
class GameCursorPresenter;
}

namespace ruvo {

struct CursorState {
    // Hands the record to the presenter, when there is one.
    void updateCursorPresenter(float seconds);
    void drawCursorPresenter();

    uint8_t shown = 1;
    // 0 plain, 1 over an object that offers an order, 2 over a ghost, 3
    // over a ghost while a click is pending (the cursor flashes).
    int32_t kind = 0;
    int32_t x = 0;
    int32_t y = 0;
    // Null until the game has made its presenter.
    framework::GameCursorPresenter* presenter = nullptr;
};

extern CursorState* g_cursorState;

} // namespace ruvo
