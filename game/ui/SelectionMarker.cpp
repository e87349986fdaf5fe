// The selection marker: its frame and place by footprint, and its pulse.
#include "game/ui/SelectionMarker.h"

#include "engine/ui/Drawing.h"
#include "engine/video/TextureAtlas.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"

#include <algorithm>
#include <cmath>

namespace ruvo {

namespace {

// The frame of each footprint and where its middle lies from the object's
// cell point: the footprint's middle.
struct MarkerShape {
    uint32_t width;
    uint32_t height;
    uint32_t frame;
    int32_t dx;
    int32_t dy;
};

constexpr MarkerShape kShapes[] = {
    {1, 1, 7, -16, -25}, {2, 2, 8, -32, -50}, {3, 3, 9, -48, -75}, {2, 1, 8, -46, -32},
    {3, 1, 8, -76, -40}, {1, 2, 8, -2, -27},  {1, 3, 8, 12, -60},  {3, 2, 7, -70, -40},
};

// The middle of a cell from its map point.
constexpr int32_t kCellMiddleX = -16;
constexpr int32_t kCellMiddleY = -25;

} // namespace

SelectionMarker::SelectionMarker() : Sprite(nullptr)
{
    m_atlas = velmara::video::TextureAtlas::load("interface/ingame", nullptr);
    init(m_atlas);
    alpha = 0;
}

SelectionMarker::~SelectionMarker()
{
    delete m_atlas;
}

void SelectionMarker::retarget(const LevelObject& current)
{
    const Footprint size = current.footprint;
    const auto shape = std::find_if(std::begin(kShapes), std::end(kShapes), [size](const MarkerShape& entry) {
        return entry.width == size.width && entry.height == size.height;
    });
    if (shape == std::end(kShapes) || !setFrame(shape->frame))
        return;
    // The marker lies round the ground the picture stands on: the
    // footprint, or the entrance cell of a kind whose plot stands there.
    if (current.plotOnEntrance) {
        const GridPoint point = LevelGrid::cellToScreen(current.entranceCell());
        x = point.x + kCellMiddleX;
        y = point.y + kCellMiddleY;
    } else {
        const GridPoint point = LevelGrid::cellToScreen(current.cellIndex);
        x = point.x + shape->dx;
        y = point.y + shape->dy;
    }
    // The pulse scales about the frame's middle.
    if (const velmara::video::AtlasFrame* frame = currentFrame()) {
        pivotX = frame->width / 2;
        pivotY = frame->height / 2;
    }
}

void SelectionMarker::update(const LevelObject* current, uint32_t colour, float dt)
{
    // 1.
    if (current != object || (current != nullptr && current->cellIndex != m_cell)) {
        object = current;
        if (current != nullptr) {
            m_cell = current->cellIndex;
            retarget(*current);
        }
    }
    // 2.
    phase += 3.0f * dt;
    const float s = std::sin(phase);
    scaleX = 0.85f + 0.075f * s;
    scaleY = 0.85f - 0.075f * s;
    // 3.
    color = colour;
    alpha = (colour >> 24) != 0 ? velmara::ui::alphaByte(0.75f + 0.25f * s) : 0;
}

void SelectionMarker::draw() const
{
    if (alpha != 0 && currentFrame() != nullptr)
        velmara::ui::drawSprite(*this, nullptr);
}

} // namespace ruvo
