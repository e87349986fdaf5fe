// The cursor as the game step sees it each frame, and who draws it.
#pragma once

#include <cstdint>

namespace framework {
class GameCursorPresenter;
}

namespace ruvo {

struct CursorState {
    uint8_t shown = 1;
    int32_t kind = 0;  // 0 plain; other kinds from the level's cursor query
    int32_t x = 0;
    int32_t y = 0;
    // Null: only the system cursor.
    framework::GameCursorPresenter* presenter = nullptr;
};

extern CursorState* g_cursorState;

} // namespace ruvo
