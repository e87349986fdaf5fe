/*
 * Fades one sprite's alpha up or down at each update, following the showing flag, and draws a
 * rectangle of grid cells by moving that same sprite. For each cell it picks a corner, edge or
 * inside tile, sets the frame, moves to the cell's screen point and draws. Opacity is kept as a
 * float so small frame steps add up, and alpha is derived from it at each update.
 */
#include "game/ui/AreaDisplay.h"

#include "game/level/SpriteDrawing.h"

#include <algorithm>

namespace ruvo {

namespace {

// Frames of the tiles in "interface/ingame.tai".
constexpr uint32_t kTopLeft = 62;
constexpr uint32_t kTop = 63;
constexpr uint32_t kTopRight = 64;
constexpr uint32_t kLeft = 65;
constexpr uint32_t kInside = 66;
constexpr uint32_t kRight = 67;
constexpr uint32_t kBottomLeft = 68;
constexpr uint32_t kBottom = 69;
constexpr uint32_t kBottomRight = 70;

} // namespace

AreaDisplay::AreaDisplay(velmara::video::TextureAtlas* atlas) : Sprite(atlas)
{
    // Starts unseen, to match an opacity of 0.
    alpha = 0;
}

void AreaDisplay::update(float dt)
{
    // At kFadeRate 0.5 a full fade takes two seconds; a frame of dt 0.1 moves the opacity by 0.05,
    // and the result is clamped to 0..1.
    if (showing)
        opacity = std::min(1.0f, opacity + kFadeRate * dt);
    else
        opacity = std::max(0.0f, opacity - kFadeRate * dt);
    alpha = alphaOf(opacity);
}

uint32_t AreaDisplay::tileOf(GridCell cell, GridCell topLeft, GridCell bottomRight)
{
    // Rows are tested before columns. For the rectangle (3,5)-(7,9), cell (3,5) gives kTopLeft,
    // (5,9) gives kBottom and (7,7) gives kRight.
    const bool left = cell.column == topLeft.column;
    const bool right = cell.column == bottomRight.column;
    if (cell.row == topLeft.row)
        return left ? kTopLeft : right ? kTopRight : kTop;
    if (cell.row == bottomRight.row)
        return left ? kBottomLeft : right ? kBottomRight : kBottom;
    return left ? kLeft : right ? kRight : kInside;
}

void AreaDisplay::draw(GridCell topLeft, GridCell bottomRight)
{
    // Once the display has fully faded out nothing is drawn, even though update keeps running.
    if (opacity <= 0.0f)
        return;
    for (int32_t row = topLeft.row; row <= bottomRight.row; ++row) {
        for (int32_t column = topLeft.column; column <= bottomRight.column; ++column) {
            // Round the map's edge the area goes on beyond the cells there
            // are: only the cells on the map show.
            if (!LevelGrid::isValidCell(column, row))
                continue;
            const GridCell cell{column, row};
            // A tile frame the atlas lacks skips that cell rather than drawing the previous frame.
            if (!setFrame(tileOf(cell, topLeft, bottomRight)))
                continue;
            // The one sprite moves to each cell in turn, so after a draw it stays at the last cell
            // drawn.
            const GridPoint point = LevelGrid::cellToScreen(LevelGrid::cellIndex(column, row));
            x = point.x;
            y = point.y;
            drawSprite(*this);
        }
    }
}

} // namespace ruvo
