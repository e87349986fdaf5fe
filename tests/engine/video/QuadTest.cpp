// Quads set up from atlases: corners, frame coordinates and atlas ownership.
#include "engine/video/Quad.h"
#include "engine/video/TextureAtlas.h"
#include "tests/engine/video/AtlasTestFiles.h"

#include <gtest/gtest.h>

namespace {

using namespace velmara;
using namespace velmara::video;
using velmara::test::AtlasFilesTest;
using velmara::test::tai;
using velmara::test::taiImage;

class QuadTest : public AtlasFilesTest {
protected:
    TextureAtlas* twoFrames()
    {
        // The image is 64 by 32 pixels, so a frame's texture coordinates are its pixel edges
        // divided by 64 across and by 32 down.
        provider.add("gfx/q.tga", test::tgaImage(64, 32));
        // Two frames: "a" at (0, 0) with size 16 x 8, and "b" at (32, 16) with size 32 x 16. Frame
        // order in the file decides which one is frame 0.
        provider.addText("gfx/q.tai", tai(taiImage("a", 0, 0, 16, 8) + taiImage("b", 32, 16, 32, 16)));
        // Each call adds the files again and loads them by the path without extension. The atlas
        // goes to the caller, and the tests hand it to a quad, which deletes it.
        return loadAtlas("gfx/q");
    }
};

// Corners run top-left, top-right, bottom-left, bottom-right, which is strip order. So x takes 0
// and frame a's width of 16, and y takes 0 and its height of 8.
TEST_F(QuadTest, InitTakesFrameZeroInStripOrder)
{
    TextureAtlas* atlas = twoFrames();
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->frameCount(), 2u);
    const AtlasFrame& f = atlas->frames()[0];

    Quad quad;
    initQuad(quad, atlas);
    EXPECT_EQ(quad.first, atlas);
    EXPECT_EQ(quad.second, nullptr);
    // initQuad gives a new quad blend mode 1.
    EXPECT_EQ(quad.blendMode, 1u);
    const int32_t xs[4] = {0, 16, 0, 16};
    const int32_t ys[4] = {0, 0, 8, 8};
    const float us[4] = {f.uLeft, f.uRight, f.uLeft, f.uRight};
    const float vs[4] = {f.vTop, f.vTop, f.vBottom, f.vBottom};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.corners[i].x, xs[i]) << i;
        EXPECT_EQ(quad.corners[i].y, ys[i]) << i;
        EXPECT_FLOAT_EQ(quad.corners[i].u, us[i]) << i;
        EXPECT_FLOAT_EQ(quad.corners[i].v, vs[i]) << i;
        // The second texture's coordinates start at zero and every corner is opaque white.
        EXPECT_EQ(quad.corners[i].u2, 0.0f);
        EXPECT_EQ(quad.corners[i].v2, 0.0f);
        EXPECT_EQ(quad.corners[i].color, 0xFFFFFFFFu);
    }
    // Deleting the atlases also clears the quad's pointers, so a second delete finds null.
    deleteQuadAtlases(quad);
    EXPECT_EQ(quad.first, nullptr);
}

TEST_F(QuadTest, FrameChangesOnlyForFramesTheAtlasHas)
{
    Quad quad;
    initQuad(quad, twoFrames());
    const AtlasFrame& b = quad.first->frames()[1];
    // Frame b's coordinates are taken, but the corner positions keep frame a's 16 x 8.
    ASSERT_TRUE(setQuadFrame(quad, 1));
    EXPECT_FLOAT_EQ(quad.corners[0].u, b.uLeft);
    EXPECT_FLOAT_EQ(quad.corners[3].u, b.uRight);
    EXPECT_FLOAT_EQ(quad.corners[3].v, b.vBottom);
    // The corners keep frame 0's size: only the coordinates follow the frame.
    EXPECT_EQ(quad.corners[3].x, 16);

    // The corner is copied so the failed change below can be shown to touch nothing.
    const QuadCorner before = quad.corners[2];
    // Index 2 equals the frame count, so the call fails.
    EXPECT_FALSE(setQuadFrame(quad, 2));
    EXPECT_EQ(quad.corners[2].u, before.u);
    EXPECT_EQ(quad.corners[2].v, before.v);
    deleteQuadAtlases(quad);

    Quad empty;
    // A quad with no atlas gets zero-sized corners, and every frame change on it fails.
    initQuad(empty, nullptr);
    EXPECT_FALSE(setQuadFrame(empty, 0));
    EXPECT_EQ(empty.corners[3].x, 0);
}

// setQuadSecondAtlas deletes the atlas it replaces, but not one that is set again, which would
// leave quad.second pointing at freed memory.
TEST_F(QuadTest, SecondAtlasIsReplacedAndDeletedOnce)
{
    Quad quad;
    initQuad(quad, twoFrames());
    setQuadSecondAtlas(quad, twoFrames());
    TextureAtlas* second = twoFrames();
    setQuadSecondAtlas(quad, second);  // the first second atlas is deleted (ASan sees a leak otherwise)
    setQuadSecondAtlas(quad, second);  // setting the same one again keeps it
    EXPECT_EQ(quad.second, second);
    EXPECT_EQ(quad.second->frameCount(), 2u);
    deleteQuadAtlases(quad);
    EXPECT_EQ(quad.second, nullptr);
}

} // namespace
