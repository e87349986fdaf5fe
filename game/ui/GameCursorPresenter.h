// The interface of the drawn game cursor.
#pragma once

namespace ruvo {
struct CursorState;
}

namespace framework {

class GameCursorPresenter {
public:
    virtual ~GameCursorPresenter() = default;
    virtual void draw() = 0;
    virtual void update(float seconds, ruvo::CursorState* state) = 0;
};

} // namespace framework
