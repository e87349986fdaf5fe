// The game's drawn cursor over the back buffer.
#pragma once

#include "game/level/CursorState.h"
#include "game/ui/GameCursorPresenter.h"

#include <cstdint>

namespace velmara::windowsystem {
class Widget;
}
namespace velmara::video {
class Sprite;
class TextureAtlas;
} // namespace velmara::video

namespace ruvo {

class CursorPresenter : public framework::GameCursorPresenter {
public:
    // The cursor atlas (a frame per cursor kind) and the flash shown on a
    // click, each named with its ".tai"; a missing atlas draws nothing.
    CursorPresenter(const char* cursorsAtlas, const char* flashAtlas);
    ~CursorPresenter() override;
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

private:
    velmara::video::TextureAtlas* m_cursors = nullptr;
    velmara::video::Sprite* m_sprite = nullptr;
};

extern CursorPresenter* g_cursorPresenter;

} // namespace ruvo
