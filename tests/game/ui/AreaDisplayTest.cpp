// The area display: the tiles of a rectangle one row or one column wide.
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

// Checks that the area display draws nothing until it is shown and faded in, then draws one atlas
// frame per cell of a one-row or one-column rectangle, each at its cell's screen point. The
// fixture loads the test interface art into an atlas and records every draw call.
class AreaDisplayTest : public ::testing::Test {
protected:
    // Declared before the atlas so the art exists when the atlas initializer loads
    // "interface/ingame".
    velmara::test::InterfaceArt art;
    std::unique_ptr<velmara::video::TextureAtlas> atlas{velmara::video::TextureAtlas::load("interface/ingame", nullptr)};
    velmara::test::RecordingRender2D render;
};

TEST_F(AreaDisplayTest, AOneRowRectangleTakesTheTopRowsTilesAtEachCellsPointOnceShown)
{
    ASSERT_NE(atlas, nullptr);
    AreaDisplay display(atlas.get());
    display.draw(GridCell{2, 9}, GridCell{5, 9});
    EXPECT_TRUE(render.drawn.empty()) << "unseen before it is shown";
    display.showing = true;
    // One second of showing leaves alpha at 127; a second update runs the fade further before the
    // draw.
    display.update(1.0f);
    EXPECT_EQ(display.alpha, 127);
    display.update(1.0f);
    display.draw(GridCell{2, 9}, GridCell{5, 9});
    std::vector<uint32_t> frames;
    for (const auto& drawn : render.drawn)
        frames.push_back(drawn.frame);
    // Cells x = 2..5: the two end cells take their own frames and both inner cells share the
    // middle frame.
    EXPECT_EQ(frames, (std::vector<uint32_t>{62, 63, 63, 64}));
    const GridPoint point = LevelGrid::cellToScreen(velmara::test::cell(3, 9));
    // The second tile belongs to cell (3, 9) and is placed at exactly that cell's screen point.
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
