// The area display: its fade, and the tiles of a rectangle one row high.
#include "engine/video/TextureAtlas.h"
#include "game/level/LevelGrid.h"
#include "game/ui/AreaDisplay.h"
#include "tests/support/InterfaceArt.h"
#include "tests/support/LevelPlacing.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ruvo;

namespace {

class AreaDisplayTest : public ::testing::Test {
protected:
    velmara::test::InterfaceArt art;
    std::unique_ptr<velmara::video::TextureAtlas> atlas{velmara::video::TextureAtlas::load("interface/ingame", nullptr)};
    velmara::test::RecordingRender2D render;
};

TEST_F(AreaDisplayTest, ItFadesInAndOutAtHalfAShareASecondAndDrawsNothingUnseen)
{
    AreaDisplay display(atlas.get());
    display.draw(GridCell{2, 9}, GridCell{5, 9});
    EXPECT_TRUE(render.drawn.empty());
    display.showing = true;
    display.update(1.0f);
    EXPECT_FLOAT_EQ(display.opacity, 0.5f);
    EXPECT_EQ(display.alpha, 127);
    display.update(3.0f);
    EXPECT_FLOAT_EQ(display.opacity, 1.0f);
    display.showing = false;
    display.update(0.5f);
    EXPECT_FLOAT_EQ(display.opacity, 0.75f);
    display.update(5.0f);
    EXPECT_FLOAT_EQ(display.opacity, 0.0f);
    display.draw(GridCell{2, 9}, GridCell{5, 9});
    EXPECT_TRUE(render.drawn.empty());
}

TEST_F(AreaDisplayTest, AOneRowRectangleTakesTheTopRowsTilesAtEachCellsPoint)
{
    ASSERT_NE(atlas, nullptr);
    AreaDisplay display(atlas.get());
    display.showing = true;
    display.update(2.0f);
    display.draw(GridCell{2, 9}, GridCell{5, 9});
    std::vector<uint32_t> frames;
    for (const auto& drawn : render.drawn)
        frames.push_back(drawn.frame);
    EXPECT_EQ(frames, (std::vector<uint32_t>{62, 63, 63, 64}));
    const GridPoint point = LevelGrid::cellToScreen(velmara::test::cell(3, 9));
    EXPECT_EQ(render.drawn[1].x, point.x);
    EXPECT_EQ(render.drawn[1].y, point.y);
    // A one-column rectangle takes the left column's after its top.
    render.drawn.clear();
    display.draw(GridCell{4, 8}, GridCell{4, 10});
    ASSERT_EQ(render.drawn.size(), 3u);
    EXPECT_EQ(render.drawn[1].frame, 65u);
    EXPECT_EQ(render.drawn[2].frame, 68u);
}

} // namespace
