// The caustic water: how its tiles cover a rectangle, which frame its clock
// shows, the mask spread once over the whole rectangle, its colours, and
// the cases that must draw nothing rather than divide by zero or never end.
#include "engine/video/Quad.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/TextureAtlas.h"
#include "game/ui/Caustic.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ruvo;
using namespace velmara;

namespace {

// Keeps every quad drawn, as it stood at the call.
class QuadRecorder : public test::RecordingRender2D {
public:
    // Copies each quad, so later changes to the caustic's own quad do not alter what was recorded.
    void drawQuad(const video::Quad& quad) override { quads.push_back(quad); }
    std::vector<video::Quad> quads;
};

class CausticTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One 1024 x 1024 render target backs every atlas a test builds; TearDown releases it.
        const int32_t size[2] = {1024, 1024};
        texture = new video::RenderTarget(size);
    }
    void TearDown() override { texture->release(); }

    // frames tiles of 448 x 336, side by side in rows of two.
    video::TextureAtlas* atlas(int frames)
    {
        std::string body;
        for (int i = 0; i < frames; ++i) {
            // Frame i sits at x = 448 * (i % 2) and y = 336 * (i / 2), so in atlas(6) frame 3 is
            // at (448, 336).
            body += "<image name=\"" + std::to_string(i) + "\" x=\"" + std::to_string(448 * (i % 2)) + "\" y=\"" +
                    std::to_string(336 * (i / 2)) + "\" width=\"448\" height=\"336\"/>";
        }
        const std::string text = "<?xml version=\"1.0\"?><texture_atlas version=\"1\">" + body + "</texture_atlas>";
        test::MemoryFile description("c.tai", std::vector<uint8_t>(text.begin(), text.end()));
        // The atlas is parsed from an in-memory description; tests hand it to a Caustic, which
        // takes it as its frames or mask.
        return new video::TextureAtlas(texture, &description, nullptr);
    }

    video::RenderTarget* texture = nullptr;
    QuadRecorder render;
};

TEST_F(CausticTest, StartsEmptyAtTimeZeroScaleOneAddingAndDrawsNothing)
{
    Caustic caustic(atlas(2));
    EXPECT_EQ(caustic.width, 0);
    EXPECT_EQ(caustic.height, 0);
    EXPECT_EQ(caustic.time, 0.0f);
    EXPECT_EQ(caustic.scale, 1.0f);
    EXPECT_EQ(caustic.blendMode, 2u);
    caustic.draw();
    // A zero height, a zero width or a negative width each leaves nothing to cover, so none of
    // these draws may emit a quad.
    caustic.setRect(10, 10, 500, 0);
    caustic.draw();
    caustic.setRect(10, 10, 0, 400);
    caustic.draw();
    caustic.setRect(10, 10, -5, 400);
    caustic.draw();
    EXPECT_TRUE(render.quads.empty());
}

TEST_F(CausticTest, FiveHundredByFourHundredIsFourTilesTheEdgeOnesCut)
{
    video::TextureAtlas* frames = atlas(1);
    const video::AtlasFrame frame = frames->frames()[0];
    Caustic caustic(frames);
    // With 448 x 336 tiles, a width of 500 splits into 448 + 52 and a height of 400 into 336 + 64.
    // That gives four tiles, emitted row by row.
    caustic.setRect(100, 50, 500, 400);
    caustic.draw();
    ASSERT_EQ(render.quads.size(), 4u);
    struct Tile {
        int32_t x, y, w, h;
    };
    const Tile expected[4] = {{0, 0, 448, 336}, {448, 0, 52, 336}, {0, 336, 448, 64}, {448, 336, 52, 64}};
    const float uSpan = frame.uRight - frame.uLeft;
    const float vSpan = frame.vBottom - frame.vTop;
    for (int i = 0; i < 4; ++i) {
        const video::Quad& quad = render.quads[i];
        const Tile& tile = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(quad.blendMode, 2u);
        // Strip order: top-left, top-right, bottom-left, bottom-right.
        EXPECT_EQ(quad.corners[0].x, 100 + tile.x);
        EXPECT_EQ(quad.corners[0].y, 50 + tile.y);
        EXPECT_EQ(quad.corners[3].x, 100 + tile.x + tile.w);
        EXPECT_EQ(quad.corners[3].y, 50 + tile.y + tile.h);
        EXPECT_EQ(quad.corners[1].x, quad.corners[3].x);
        EXPECT_EQ(quad.corners[1].y, quad.corners[0].y);
        EXPECT_EQ(quad.corners[2].x, quad.corners[0].x);
        EXPECT_EQ(quad.corners[2].y, quad.corners[3].y);
        // A cut tile shows the matching part of the frame, not all of it.
        EXPECT_FLOAT_EQ(quad.corners[0].u, frame.uLeft);
        EXPECT_FLOAT_EQ(quad.corners[0].v, frame.vTop);
        // For the 52-pixel tile, u stops at 52/448 of the frame's span from uLeft; v is cut the
        // same way, at 64/336 for the bottom row.
        EXPECT_FLOAT_EQ(quad.corners[3].u, frame.uLeft + uSpan * float(tile.w) / 448.0f);
        EXPECT_FLOAT_EQ(quad.corners[3].v, frame.vTop + vSpan * float(tile.h) / 336.0f);
        // The mask spans the whole rectangle once.
        EXPECT_FLOAT_EQ(quad.corners[0].u2, float(tile.x) / 500.0f);
        EXPECT_FLOAT_EQ(quad.corners[0].v2, float(tile.y) / 400.0f);
        EXPECT_FLOAT_EQ(quad.corners[3].u2, float(tile.x + tile.w) / 500.0f);
        EXPECT_FLOAT_EQ(quad.corners[3].v2, float(tile.y + tile.h) / 400.0f);
    }
    // The last tile's bottom-right corner closes the mask at exactly (1, 1).
    EXPECT_FLOAT_EQ(render.quads[3].corners[3].u2, 1.0f);
    EXPECT_FLOAT_EQ(render.quads[3].corners[3].v2, 1.0f);
}

TEST_F(CausticTest, TheScaleSizesTheTilesAndThreeQuartersOfTheWidthIsTheHeight)
{
    Caustic caustic(atlas(1));
    caustic.setScale(1.5f);  // as on the world map: 672 x 504
    caustic.setRect(0, 0, 2048, 2048);
    caustic.draw();
    // Four columns (672 x 3 = 2016, then 32) and five rows (504 x 4 = 2016, then 32).
    ASSERT_EQ(render.quads.size(), 20u);
    EXPECT_EQ(render.quads[1].corners[0].x, 672);
    EXPECT_EQ(render.quads[4].corners[0].y, 504);
    EXPECT_EQ(render.quads[19].corners[0].x, 2016);
    EXPECT_EQ(render.quads[19].corners[3].x, 2048);
    EXPECT_EQ(render.quads[19].corners[3].y, 2048);
}

TEST_F(CausticTest, TheClockPlaysFifteenFramesASecondAndLoops)
{
    video::TextureAtlas* frames = atlas(6);
    const video::AtlasFrame third = frames->frames()[3];
    Caustic caustic(frames);
    caustic.setRect(0, 0, 100, 100);
    EXPECT_EQ(caustic.currentFrame(), 0);
    // At fifteen frames a second, 0.2 s gives frame 3, whose texture coordinates the drawn quad
    // must then use.
    caustic.advance(0.2f);  // frame 3
    EXPECT_EQ(caustic.currentFrame(), 3);
    caustic.draw();
    ASSERT_EQ(render.quads.size(), 1u);
    EXPECT_FLOAT_EQ(render.quads[0].corners[0].u, third.uLeft);
    EXPECT_FLOAT_EQ(render.quads[0].corners[0].v, third.vTop);
    caustic.advance(0.8f);  // time 1.0: frame 15, of six
    EXPECT_EQ(caustic.currentFrame(), 15 % 6);
    // Stepping the clock back past zero still yields frame 0, never a negative index.
    caustic.advance(-5.0f);
    EXPECT_EQ(caustic.currentFrame(), 0);
}

TEST_F(CausticTest, AlphaAndColourReachAllFourCorners)
{
    Caustic caustic(atlas(1));
    // Alpha goes into the top byte of every corner's white colour: 0.5 gives 0x7F (127.5
    // truncated). 2.0 clamps to 0xFF and -1.0 clamps to 0x00.
    caustic.setAlpha(0.5f);
    for (const video::QuadCorner& corner : caustic.quad.corners)
        EXPECT_EQ(corner.color, 0x7FFFFFFFu);
    caustic.setAlpha(2.0f);
    EXPECT_EQ(caustic.quad.corners[2].color, 0xFFFFFFFFu);
    caustic.setAlpha(-1.0f);
    EXPECT_EQ(caustic.quad.corners[3].color, 0x00FFFFFFu);
    // setColor replaces the whole colour, alpha byte included, on all four corners.
    caustic.setColor(0xFF3F3F3F);
    caustic.setRect(0, 0, 10, 10);
    caustic.draw();
    ASSERT_EQ(render.quads.size(), 1u);
    for (const video::QuadCorner& corner : render.quads[0].corners)
        EXPECT_EQ(corner.color, 0xFF3F3F3Fu);
}

TEST_F(CausticTest, TheMaskIsTheSecondTextureAndAReplacedOneGoes)
{
    Caustic caustic(atlas(1));
    video::TextureAtlas* first = atlas(1);
    caustic.setMask(first);
    // The mask atlas is held as the quad's second texture.
    EXPECT_EQ(caustic.quad.second, first);
    video::TextureAtlas* second = atlas(1);
    caustic.setMask(second);  // the first is deleted: the leak checker sees it
    caustic.setRect(0, 0, 20, 20);
    caustic.draw();
    ASSERT_EQ(render.quads.size(), 1u);
    EXPECT_EQ(render.quads[0].second, second);
    caustic.release();
    // release() leaves both texture pointers null, after which draw() adds no quad.
    EXPECT_EQ(caustic.quad.first, nullptr);
    EXPECT_EQ(caustic.quad.second, nullptr);
    caustic.draw();
    EXPECT_EQ(render.quads.size(), 1u);
}

TEST_F(CausticTest, WithoutFramesOrWithATileOfNoSizeNothingIsDrawn)
{
    // A caustic without a frame atlas draws nothing whatever its rectangle.
    Caustic missing(nullptr);
    missing.setRect(0, 0, 500, 400);
    missing.draw();
    Caustic tiny(atlas(1));
    tiny.setRect(0, 0, 500, 400);
    // A scale of 0.001 makes a tile 448 * 0.001 = 0.448 pixels, which is 0. Zero and negative
    // scales must likewise end the tiling instead of looping.
    tiny.setScale(0.001f);  // a tile of 0 pixels would never move on
    tiny.draw();
    tiny.setScale(0.0f);
    tiny.draw();
    tiny.setScale(-1.0f);
    tiny.draw();
    EXPECT_TRUE(render.quads.empty());
    // A quarter: tiles of 112 x 84.
    tiny.setScale(0.25f);
    // With 112 x 84 tiles, 200 splits into 112 + 88 and 100 into 84 + 16, which gives four quads.
    tiny.setRect(0, 0, 200, 100);
    tiny.draw();
    EXPECT_EQ(render.quads.size(), 4u);
}

} // namespace
