// The cursor presenter: the pointer's frame by cursor kind, the flash of a
// click on a ghost, and the system cursor chosen instead when the game's
// own is off.
#include "game/ui/CursorPresenter.h"

#include "engine/ui/Drawing.h"
#include "engine/video/TextureAtlas.h"
#include "engine/windowsystem/WindowSystem.h"

namespace ruvo {

namespace {

constexpr uint32_t kOverlayFrame = 3;
// The pointer over a ghost, also shown while the flash plays.
constexpr uint32_t kGhostFrame = 2;
constexpr int32_t kFlashKind = 3;

void drawSprite(const velmara::video::Sprite& sprite)
{
    if (sprite.currentFrame() != nullptr)
        velmara::ui::drawSprite(sprite, nullptr);
}

uint32_t pointerFrame(int32_t kind)
{
    switch (kind) {
    case 1:
        return 1;
    case 2:
    case 3:
        return kGhostFrame;
    default:
        return 0;
    }
}

} // namespace

CursorPresenter::CursorPresenter(velmara::windowsystem::Widget* window)
    : cursor(nullptr), overlay(nullptr), flash(nullptr), m_window(window)
{
    m_cursors = velmara::video::TextureAtlas::load("interface/cursors", nullptr);
    m_flash = velmara::video::TextureAtlas::load("interface/cursor_flash", nullptr);
    cursor.init(m_cursors);
    overlay.init(m_cursors);
    flash.init(m_flash);
    cursor.setFrame(0);
    overlay.setFrame(kOverlayFrame);
    hideSystemCursor();
}

CursorPresenter::~CursorPresenter()
{
    delete m_flash;
    delete m_cursors;
}

void CursorPresenter::selectCursor(uint32_t id)
{
    velmara::windowsystem::setCursor(id, m_window);
}

void CursorPresenter::hideSystemCursor()
{
    selectCursor(kBlankCursor);
}

void CursorPresenter::setUseSystemCursor(bool on)
{
    m_useSystemCursor = on;
    if (!on)
        hideSystemCursor();
}

void CursorPresenter::update(float seconds, CursorState* state)
{
    if (state == nullptr)
        return;
    // 1.
    shown = state->shown != 0;
    if (!m_useSystemCursor) {
        updateGameCursor(seconds, *state);
    } else if (!shown) {
        selectCursor(kBlankCursor);
    } else {
        // 3.
        selectCursor(state->kind >= 1 && state->kind <= 3 ? kActiveCursor : kArrowCursor);
    }
    m_lastKind = state->kind;
}

void CursorPresenter::updateGameCursor(float seconds, const CursorState& state)
{
    // 2.
    hideSystemCursor();
    x = state.x;
    y = state.y;
    for (velmara::video::Sprite* sprite : {&cursor, &overlay, &flash}) {
        sprite->x = x;
        sprite->y = y;
    }
    cursor.setFrame(pointerFrame(state.kind));
    // A click stays pending over a ghost for as long as the level leaves
    // it queued: the flash starts when that begins, not again each frame,
    // so that it can play to its end.
    if (state.kind == kFlashKind && m_lastKind != kFlashKind)
        flash.playAnimation("flash", 1.0f, false);
    flash.update(seconds);
    if (flash.isPlaying()) {
        cursor.setFrame(kGhostFrame);
        overlay.setFrame(kOverlayFrame);
    }
    cursor.update(seconds);
    overlay.update(seconds);
}

void CursorPresenter::draw()
{
    if (!shown || m_useSystemCursor)
        return;
    const bool flashing = flash.isPlaying();
    if (flashing)
        drawSprite(flash);
    drawSprite(cursor);
    if (flashing)
        drawSprite(overlay);
}

} // namespace ruvo
