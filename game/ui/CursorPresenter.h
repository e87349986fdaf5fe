// The game's own mouse cursor, drawn as sprites over the back buffer, or
// one of the window's system cursors when the player turned it off.
#pragma once

#include "engine/video/Sprite.h"
#include "game/level/CursorState.h"
#include "game/ui/GameCursorPresenter.h"

#include <cstdint>

namespace velmara::windowsystem {
class Widget;
}
namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class CursorPresenter : public framework::GameCursorPresenter {
public:
    // System cursor ids of the window's cursor table.
    static constexpr uint32_t kBlankCursor = 10;
    static constexpr uint32_t kActiveCursor = 13;
    static constexpr uint32_t kArrowCursor = 0;

    // On "interface/cursors" and "interface/cursor_flash"; the window (not
    // owned, may be null) gets the blank system cursor.
    explicit CursorPresenter(velmara::windowsystem::Widget* window);
    ~CursorPresenter() override;
    CursorPresenter(const CursorPresenter&) = delete;
    CursorPresenter& operator=(const CursorPresenter&) = delete;

    void draw() override;
    void update(float seconds, CursorState* state) override;
    void hideSystemCursor();
    // Off: the game draws its cursor and the system one is hidden at once.
    void setUseSystemCursor(bool on);
    bool usesSystemCursor() const { return m_useSystemCursor; }

    velmara::video::Sprite cursor;
    velmara::video::Sprite overlay;  // over the pointer while the flash plays
    velmara::video::Sprite flash;    // under the pointer
    bool shown = true;
    int32_t x = 0;
    int32_t y = 0;

private:
    void selectCursor(uint32_t id);
    void updateGameCursor(float seconds, const CursorState& state);

    velmara::windowsystem::Widget* m_window;
    velmara::video::TextureAtlas* m_cursors = nullptr;  // owned
    velmara::video::TextureAtlas* m_flash = nullptr;    // owned
    bool m_useSystemCursor = false;
    int32_t m_lastKind = 0;
};

extern CursorPresenter* g_cursorPresenter;

} // namespace ruvo
