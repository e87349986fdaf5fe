// The cursor record's calls on its presenter.
#include "game/level/CursorState.h"

#include "game/ui/GameCursorPresenter.h"

namespace ruvo {

void CursorState::updateCursorPresenter(float seconds)
{
    if (presenter != nullptr)
        presenter->update(seconds, this);
}

void CursorState::drawCursorPresenter()
{
    if (presenter != nullptr)
        presenter->draw();
}

} // namespace ruvo
