// The selection marker: its frame and place by the object's footprint, its
// pulse, and the colour whose alpha hides it.
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"
#include "game/level/ObjectAtlases.h"
#include "game/ui/SelectionMarker.h"
#include "tests/support/InterfaceArt.h"
#include "tests/support/LevelPlacing.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace ruvo;

namespace {

// A map object of some footprint that offers nothing.
class Block : public LevelObject {
public:
    Block(uint32_t cell, Footprint size) : LevelObject(cell, size) {}
    const ActionDesc* getActionDesc(uint32_t) const override { return nullptr; }
    uint32_t getActionMask() const override { return 0; }
};

constexpr float kQuarterPulse = std::numbers::pi_v<float> / 6.0f;  // phase pi / 2

class SelectionMarkerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (LevelObject* object : objects)
            object->release();
        releaseObjectAtlases();
    }

    LevelObject* makeObject(uint32_t cell, Footprint size)
    {
        objects.push_back(new Block(cell, size));
        return objects.back();
    }

    const velmara::test::RecordingRender2D::Drawn* drawOnce()
    {
        render.drawn.clear();
        marker.draw();
        return render.drawn.size() == 1 ? &render.drawn[0] : nullptr;
    }

    // Draws once and checks the one marker drawn.
    void expectMarker(uint32_t frame, int32_t x, int32_t y)
    {
        const auto* drawn = drawOnce();
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->frame, frame);
        EXPECT_EQ(drawn->x, x);
        EXPECT_EQ(drawn->y, y);
    }

    velmara::test::InterfaceArt art;
    velmara::test::RecordingRender2D render;
    SelectionMarker marker;
    std::vector<LevelObject*> objects;
};

TEST_F(SelectionMarkerTest, FootprintsPickFrameAndPlaceAndTheMarkerPulsesAboutItsMiddle)
{
    EXPECT_EQ(drawOnce(), nullptr);  // nothing selected yet
    const uint32_t cell = velmara::test::cell(10, 12);
    const GridPoint point = LevelGrid::cellToScreen(cell);
    LevelObject* big = makeObject(cell, {3, 3});
    marker.update(big, 0xFF00FF00, 0.0f);
    expectMarker(9, point.x - 48, point.y - 75);
    EXPECT_EQ(render.drawn[0].color, 0xFF00FF00u);
    EXPECT_EQ(render.drawn[0].alpha, 191u);
    EXPECT_EQ(marker.pivotX, 138);
    EXPECT_EQ(marker.pivotY, 81);
    EXPECT_FLOAT_EQ(marker.scaleX, 0.85f);

    marker.update(big, 0xFF00FF00, kQuarterPulse);
    const auto* drawn = drawOnce();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->alpha, 255u);
    EXPECT_FLOAT_EQ(marker.scaleX, 0.925f);
    EXPECT_FLOAT_EQ(marker.scaleY, 0.775f);

    LevelObject* wide = makeObject(cell, {3, 2});
    marker.update(wide, 0xFFFF0000, 0.0f);
    expectMarker(7, point.x - 70, point.y - 40);
    EXPECT_EQ(marker.pivotX, 50);

    // A footprint the table lacks keeps the last frame and place.
    LevelObject* odd = makeObject(velmara::test::cell(16, 14), {4, 4});
    marker.update(odd, 0xFFFF0000, 0.0f);
    expectMarker(7, point.x - 70, point.y - 40);

    // A kind whose plot stands smaller on its entrance cell has the marker
    // round that cell, under its picture.
    LevelObject* hut = makeObject(cell, {2, 2});
    hut->plotOnEntrance = true;
    hut->cellShift = 1;
    marker.update(hut, 0xFF00FF00, 0.0f);
    const GridPoint entrance = LevelGrid::cellToScreen(hut->entranceCell());
    expectMarker(8, entrance.x - 16, entrance.y - 25);
}

TEST_F(SelectionMarkerTest, AColourWithAlphaZeroStaysInvisibleWhileTheMarkerFollowsItsObject)
{
    LevelObject* hut = makeObject(velmara::test::cell(10, 12), {1, 1});
    marker.update(hut, 0x0000FF00, 0.0f);
    EXPECT_EQ(drawOnce(), nullptr);
    hut->cellIndex = velmara::test::cell(12, 14);
    marker.update(hut, 0x0000FF00, kQuarterPulse);
    EXPECT_EQ(drawOnce(), nullptr);
    const GridPoint moved = LevelGrid::cellToScreen(hut->cellIndex);
    marker.update(hut, 0xFF00FF00, 0.0f);
    expectMarker(7, moved.x - 16, moved.y - 25);
    // No hover: no colour, nothing drawn.
    marker.update(nullptr, 0, 0.1f);
    EXPECT_EQ(drawOnce(), nullptr);
}

} // namespace
