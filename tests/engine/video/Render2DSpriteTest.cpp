// Sprites and sectors through the 2D renderer: vertices after alignment, clip
// and flip, colours per blend mode, states, texture registration.
#include "tests/engine/video/Render2DTestKit.h"

#include "engine/video/Vertex.h"

#include <cmath>

namespace {

using namespace velmara;
using namespace velmara::video;
using velmara::test::CapturingDriver;
using velmara::test::Render2DTest;
using Op = velmara::test::RecordingDriver::Op;

// The sector tests give angles in radians, starting at 12 o'clock and running clockwise.
constexpr float kPi = 3.14159265f;

// Every field is compared exactly, z must be 0, and the index labels any failure.
void expectVertex(const Vertex& v, float x, float y, uint32_t colour, float u, float w, int index)
{
    EXPECT_EQ(v.x, x) << "vertex " << index;
    EXPECT_EQ(v.y, y) << "vertex " << index;
    EXPECT_EQ(v.z, 0.0f) << "vertex " << index;
    EXPECT_EQ(v.colour, colour) << "vertex " << index;
    EXPECT_EQ(v.u, u) << "vertex " << index;
    EXPECT_EQ(v.v, w) << "vertex " << index;
}

// ---- Colour arithmetic ----

TEST(Render2DColourTest, TintPremultiplyAndAlphaAreExact)
{
    struct Case {
        uint32_t colour;
        uint8_t alpha;
        uint32_t blendMode;
        uint32_t expected;
    };
    // Each case is a packed colour whose top byte is the tint strength, plus the sprite's alpha
    // and blend mode. The result's alpha byte always comes from the sprite's alpha.
    const Case cases[] = {
        // Strength 128 over white; the alpha byte is the sprite's.
        {0x80FF0000, 200, 0, 0xC8FF8080},
        // Modes 1 and 4 premultiply by that alpha.
        {0x80FF0000, 200, 1, 0xC8C86565},
        {0x80FF0000, 200, 4, 0xC8C86565},
        {0x80FF0000, 200, 2, 0xC8FF8080},
        // Strength 0 keeps white whatever the colour.
        {0x00123456, 77, 0, 0x4DFFFFFF},
        // Strength 255 takes the colour unchanged.
        {0xFF123456, 255, 0, 0xFF123456},
        {0xFF123456, 128, 4, 0x80091A2B},
        // The ends of the blend: strength 1 is still white, 254 nearly the colour.
        {0x01000000, 255, 0, 0xFFFFFFFF},
        {0xFE000000, 255, 0, 0xFF020202},
    };
    // spriteVertexColour is static, so it runs without a renderer.
    for (const Case& c : cases)
        EXPECT_EQ(Render2DFFP::spriteVertexColour(c.colour, c.alpha, c.blendMode), c.expected)
            << std::hex << c.colour << " alpha " << std::dec << int(c.alpha) << " mode " << c.blendMode;
}

TEST(Render2DColourTest, ProductAndBlendClampAtTheEnds)
{
    EXPECT_EQ(Render2DFFP::multiplyColours(0xFFFFFFFF, 0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(Render2DFFP::multiplyColours(0, 0), 0u);
    // The product of 0x80 by 0x80 comes out as 0x41 in every channel.
    EXPECT_EQ(Render2DFFP::multiplyColours(0x80808080, 0x80808080), 0x41414141u);
    EXPECT_EQ(Render2DFFP::blendColours(0x12345678, 0x9ABCDEF0, 0), 0x9ABCDEF0u);
    EXPECT_EQ(Render2DFFP::blendColours(0x12345678, 0x9ABCDEF0, 255), 0x12345678u);
    // A weight of 1 from full white to black still gives 0x02 in every channel.
    EXPECT_EQ(Render2DFFP::blendColours(0xFFFFFFFF, 0, 1), 0x02020202u);
    // 256 before the clamp.
    EXPECT_EQ(Render2DFFP::blendColours(0xFFFFFFFF, 0xFFFFFFFF, 254), 0xFFFFFFFFu);
    EXPECT_EQ(Render2DFFP::premultiply(0x00FFFFFF), 0u);
    // Premultiplying by 0x7F leaves 0xFF at 0x7F and turns 0x80 into 0x40.
    EXPECT_EQ(Render2DFFP::premultiply(0x7FFF8000), 0x7F7F4000u);
}

// ---- Vertices ----

class Render2DSpriteTest : public Render2DTest {};

// The default sprite is at (10, 20) with a 16 x 8 frame on a 64 x 32 texture. Coordinates run 0 to
// 16/64 = 0.25 across and 0 to 8/32 = 0.25 down, and positions are shifted back by half a pixel.
TEST_F(Render2DSpriteTest, CornersLandOnPixelCentresInStripOrder)
{
    Sprite s = sprite();
    renderer->drawSprite(s, nullptr);
    ASSERT_EQ(driver->submissions.size(), 1u);
    const auto& sub = lastSubmission();
    EXPECT_EQ(sub.format, 0x25u);
    EXPECT_EQ(sub.type, PrimitiveType::TriangleStrip);
    EXPECT_EQ(sub.primitiveCount, 2u);
    EXPECT_EQ(sub.stride, 24u);
    const auto v = sub.vertices<Vertex>();
    ASSERT_EQ(v.size(), 4u);
    expectVertex(v[0], 9.5f, 19.5f, 0xFFFFFFFF, 0.0f, 0.0f, 0);
    expectVertex(v[1], 25.5f, 19.5f, 0xFFFFFFFF, 0.25f, 0.0f, 1);
    expectVertex(v[2], 9.5f, 27.5f, 0xFFFFFFFF, 0.0f, 0.25f, 2);
    expectVertex(v[3], 25.5f, 27.5f, 0xFFFFFFFF, 0.25f, 0.25f, 3);
}

// The offset moves the corners: 10 + 7 - 0.5 = 16.5 and 20 - 3 - 0.5 = 16.5. The mirror swaps u,
// so vertex 0 takes 0.25.
TEST_F(Render2DSpriteTest, TheOffsetMovesTheDrawnCornersAndTheMirrorIsTheHorizontalFlip)
{
    Sprite s = sprite();
    s.offsetX = 7;
    s.offsetY = -3;
    s.setMirrored(true);
    renderer->drawSprite(s, nullptr);
    const auto v = lastSubmission().vertices<Vertex>();
    ASSERT_EQ(v.size(), 4u);
    expectVertex(v[0], 16.5f, 16.5f, 0xFFFFFFFF, 0.25f, 0.0f, 0);
    expectVertex(v[3], 32.5f, 24.5f, 0xFFFFFFFF, 0.0f, 0.25f, 3);
}

TEST_F(Render2DSpriteTest, TransformedCornersAreFlooredNotTruncated)
{
    Sprite s = sprite();
    s.x = -20;
    s.y = -5;
    s.scaleX = 0.7f;  // 16 x 0.7 = 11.2
    s.scaleY = 0.5f;  // 8 x 0.5 = 4
    renderer->setOrigin(Point{3, -2});
    renderer->drawSprite(s, nullptr);
    const auto v = lastSubmission().vertices<Vertex>();
    ASSERT_EQ(v.size(), 4u);
    // Left: -20 - 3 = -23; right: -20 + 11.2 - 3 = -11.8, floored to -12.
    // Top: -5 + 2 = -3; bottom: -3 + 4 = 1.
    EXPECT_EQ(v[0].x, -23.5f);
    EXPECT_EQ(v[0].y, -3.5f);
    // Truncating -11.8 would give -11 and -11.5 here. Flooring gives -12.5.
    EXPECT_EQ(v[1].x, -12.5f);
    EXPECT_EQ(v[3].y, 0.5f);
}

// The corners turn about the sprite position: (16, 0) goes to (0, 16) and (0, 8) to (-8, 0), then
// the half-pixel shift applies.
TEST_F(Render2DSpriteTest, RotatedCornersUseTheRowVectorTransform)
{
    // A quarter turn clockwise on screen: local x runs down, local y left.
    Sprite s = sprite();
    s.x = 100;
    s.y = 100;
    s.rotation = 1.5707964f;
    renderer->drawSprite(s, nullptr);
    const auto v = lastSubmission().vertices<Vertex>();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].x, 99.5f);   // (0, 0)
    EXPECT_EQ(v[0].y, 99.5f);
    EXPECT_EQ(v[1].x, 99.5f);   // (16, 0)
    EXPECT_EQ(v[1].y, 115.5f);
    EXPECT_EQ(v[2].x, 91.5f);   // (0, 8)
    EXPECT_EQ(v[2].y, 99.5f);
    EXPECT_EQ(v[3].x, 91.5f);   // (16, 8)
    EXPECT_EQ(v[3].y, 115.5f);
}

// The frame offset moves positions to 10 + 4 - 0.5 = 13.5 and 20 - 2 - 0.5 = 17.5. The texture
// shift adds 0.5 to u and 0.125 to v. The width still comes from the 16 x 8 rectangle.
TEST_F(Render2DSpriteTest, OffsetTextureShiftAndFrameRectangleSize)
{
    Sprite s = sprite();
    AtlasFrame& f = s.atlases[0]->frames()[0];
    f.offsetX = 4;
    f.offsetY = -2;
    // The described size differs from the rectangle: the rectangle counts.
    f.width = 100;
    f.height = 100;
    s.textureShiftU = 0.5f;
    s.textureShiftV = 0.125f;
    renderer->drawSprite(s, nullptr);
    const auto v = lastSubmission().vertices<Vertex>();
    ASSERT_EQ(v.size(), 4u);
    expectVertex(v[0], 13.5f, 17.5f, 0xFFFFFFFF, 0.5f, 0.125f, 0);
    expectVertex(v[3], 29.5f, 25.5f, 0xFFFFFFFF, 0.75f, 0.375f, 3);
}

// The clip is in frame-local pixels. x runs from 10 + 4 to 10 + 12, minus a half. u runs from 4/64
// = 0.0625 to 12/64 = 0.1875, and v from 2/32 to 6/32.
TEST_F(Render2DSpriteTest, PartialClipCutsCoordinatesByTexels)
{
    Sprite s = sprite();
    const Rect clip = {4, 2, 12, 6};
    renderer->drawSprite(s, &clip);
    const auto v = lastSubmission().vertices<Vertex>();
    ASSERT_EQ(v.size(), 4u);
    // Texels of the 64 x 32 texture: 1/64 across, 1/32 down.
    expectVertex(v[0], 13.5f, 21.5f, 0xFFFFFFFF, 0.0625f, 0.0625f, 0);
    expectVertex(v[1], 21.5f, 21.5f, 0xFFFFFFFF, 0.1875f, 0.0625f, 1);
    expectVertex(v[2], 13.5f, 25.5f, 0xFFFFFFFF, 0.0625f, 0.1875f, 2);
    expectVertex(v[3], 21.5f, 25.5f, 0xFFFFFFFF, 0.1875f, 0.1875f, 3);
}

// The clip is limited to the frame, so an oversized one gives the unclipped vertices.
TEST_F(Render2DSpriteTest, ClipLargerThanFrameChangesNothing)
{
    Sprite s = sprite();
    const Rect clip = {-100, -100, 100, 100};
    renderer->drawSprite(s, &clip);
    const auto v = lastSubmission().vertices<Vertex>();
    ASSERT_EQ(v.size(), 4u);
    expectVertex(v[0], 9.5f, 19.5f, 0xFFFFFFFF, 0.0f, 0.0f, 0);
    expectVertex(v[3], 25.5f, 27.5f, 0xFFFFFFFF, 0.25f, 0.25f, 3);
}

// A clip wholly outside the 16 x 8 frame, or one with inverted edges, draws nothing.
TEST_F(Render2DSpriteTest, ClipOutsideOrInvertedDrawsNothing)
{
    Sprite s = sprite();
    const Rect outside[] = {
        {-10, 0, -1, 8},   // left of the frame
        {17, 0, 30, 8},    // right of it
        {0, -10, 16, -1},  // above
        {0, 9, 16, 20},    // below
        {8, 0, 4, 8},      // left > right
        {0, 6, 16, 2},     // top > bottom
    };
    for (const Rect& clip : outside)
        renderer->drawSprite(s, &clip);
    EXPECT_EQ(driver->count(Op::DrawPrimitiveUP), 0u);
    // A clip that only touches the frame's edge still draws (a zero-width strip).
    const Rect touching = {-10, 0, 0, 8};
    // The clip's right edge 0 meets the frame's left edge, so the strip has zero width at u = 0.
    renderer->drawSprite(s, &touching);
    ASSERT_EQ(driver->count(Op::DrawPrimitiveUP), 1u);
    const auto v = lastSubmission().vertices<Vertex>();
    EXPECT_EQ(v[0].x, v[1].x);
    EXPECT_EQ(v[1].u, 0.0f);
}

TEST_F(Render2DSpriteTest, FlipBitsSwapCoordinates)
{
    Sprite s = sprite();
    s.flipFlags = Sprite::kFlipHorizontal;
    renderer->drawSprite(s, nullptr);
    auto v = lastSubmission().vertices<Vertex>();
    // A horizontal flip swaps u between the left and right corners and leaves v alone.
    EXPECT_EQ(v[0].u, 0.25f);
    EXPECT_EQ(v[1].u, 0.0f);
    EXPECT_EQ(v[0].v, 0.0f);

    // A vertical flip swaps v between the top and bottom corners.
    s.flipFlags = Sprite::kFlipVertical;
    renderer->drawSprite(s, nullptr);
    v = lastSubmission().vertices<Vertex>();
    EXPECT_EQ(v[0].u, 0.0f);
    EXPECT_EQ(v[0].v, 0.25f);
    EXPECT_EQ(v[2].v, 0.0f);

    // Both: the picture turned by half a turn.
    s.flipFlags = Sprite::kFlipHorizontal | Sprite::kFlipVertical;
    renderer->drawSprite(s, nullptr);
    v = lastSubmission().vertices<Vertex>();
    EXPECT_EQ(v[0].u, 0.25f);
    EXPECT_EQ(v[0].v, 0.25f);
    EXPECT_EQ(v[3].u, 0.0f);
    EXPECT_EQ(v[3].v, 0.0f);
    // Positions do not move with a flip.
    EXPECT_EQ(v[0].x, 9.5f);
    EXPECT_EQ(v[3].x, 25.5f);
}

// All four corners get the same colour, the one spriteVertexColour gives for these inputs.
TEST_F(Render2DSpriteTest, VertexColourFollowsTintAlphaAndMode)
{
    Sprite s = sprite();
    s.color = 0x80FF0000;
    s.alpha = 200;
    s.blendMode = 1;
    renderer->drawSprite(s, nullptr);
    for (const Vertex& v : lastSubmission().vertices<Vertex>())
        EXPECT_EQ(v.colour, 0xC8C86565u);
    s.blendMode = 0;
    renderer->drawSprite(s, nullptr);
    for (const Vertex& v : lastSubmission().vertices<Vertex>())
        EXPECT_EQ(v.colour, 0xC8FF8080u);
}

// Alpha 0 stops both the sprite draw and the sector draw before any driver call.
TEST_F(Render2DSpriteTest, MissingInputsDrawNothing)
{
    Sprite s = sprite();
    s.alpha = 0;
    renderer->drawSprite(s, nullptr);
    renderer->drawSpriteSector(s, 0.0f, 1.0f);
    EXPECT_EQ(driver->totalCount(), 0u);

    Sprite noAtlas(static_cast<TextureAtlas*>(nullptr));
    renderer->drawSprite(noAtlas, nullptr);
    // An atlas that has no texture, and frame index 5 on a one-frame atlas, are both rejected the
    // same way.
    Sprite noTexture(atlas(nullptr));
    renderer->drawSprite(noTexture, nullptr);
    renderer->drawSpriteSector(noTexture, 0.0f, 1.0f);
    Sprite pastLastFrame = sprite();
    pastLastFrame.frameIndex = 5;
    renderer->drawSprite(pastLastFrame, nullptr);
    EXPECT_EQ(driver->totalCount(), 0u);
}

// ---- States ----

TEST_F(Render2DSpriteTest, BlendModesSetTheirStates)
{
    struct Case {
        uint32_t mode;
        uint8_t alpha;
        uint32_t blending;
        BlendFactor source;
        BlendFactor destination;
        BlendOp op;
        TextureOp colourOp;
        TextureOp alphaOp;
    };
    // Mode 16 with partial alpha takes alpha from the vertex only. At alpha 255 it turns blending
    // and the alpha stage off. Mode 32 takes colour from the vertex only, and the unlisted mode 7
    // uses the defaults.
    const Case cases[] = {
        {0, 255, 1, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha, BlendOp::Add, TextureOp::Modulate,
         TextureOp::Modulate},
        {1, 255, 1, BlendFactor::DestinationColour, BlendFactor::InverseSourceAlpha, BlendOp::Add,
         TextureOp::Modulate, TextureOp::Modulate},
        {2, 255, 1, BlendFactor::SourceAlpha, BlendFactor::One, BlendOp::Add, TextureOp::Modulate,
         TextureOp::Modulate},
        {3, 255, 1, BlendFactor::SourceAlpha, BlendFactor::One, BlendOp::ReverseSubtract, TextureOp::Modulate,
         TextureOp::Modulate},
        {4, 255, 1, BlendFactor::InverseDestinationColour, BlendFactor::One, BlendOp::Add, TextureOp::Modulate,
         TextureOp::Modulate},
        {16, 128, 1, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha, BlendOp::Add, TextureOp::Modulate,
         TextureOp::SelectArgument1},
        {16, 255, 0, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha, BlendOp::Add, TextureOp::Modulate,
         TextureOp::Disable},
        {32, 255, 1, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha, BlendOp::Add,
         TextureOp::SelectArgument1, TextureOp::Modulate},
        {7, 255, 1, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha, BlendOp::Add, TextureOp::Modulate,
         TextureOp::Modulate},
    };
    Sprite s = sprite();
    for (const Case& c : cases) {
        s.blendMode = c.mode;
        s.alpha = c.alpha;
        renderer->drawSprite(s, nullptr);
        renderer->drawSpriteSector(s, 0.0f, 1.0f);
        ASSERT_GE(driver->submissions.size(), 2u);
        // The sprite and its sector draw each leave a submission, and the last two must both carry
        // the case's states.
        for (size_t i = driver->submissions.size() - 2; i < driver->submissions.size(); ++i) {
            const auto& sub = driver->submissions[i];
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " alpha " << int(c.alpha) << " draw " << i);
            EXPECT_EQ(sub.renderState(RenderState::Lighting), 0u);
            EXPECT_EQ(sub.renderState(RenderState::CullMode), uint32_t(CullMode::CounterClockwise));
            EXPECT_EQ(sub.renderState(RenderState::DepthTestEnable), 0u);
            EXPECT_EQ(sub.renderState(RenderState::AlphaBlendEnable), c.blending);
            // The alpha test is checked only when blending is on, since mode 16 at full alpha
            // leaves it unchecked.
            if (c.blending) {
                EXPECT_EQ(sub.renderState(RenderState::AlphaTestEnable), 1u);
            }
            EXPECT_EQ(sub.renderState(RenderState::SourceBlend), uint32_t(c.source));
            EXPECT_EQ(sub.renderState(RenderState::DestinationBlend), uint32_t(c.destination));
            EXPECT_EQ(sub.renderState(RenderState::BlendOperation), uint32_t(c.op));
            EXPECT_EQ(sub.stageState(0, TextureStageState::ColourOperation), uint32_t(c.colourOp));
            EXPECT_EQ(sub.stageState(0, TextureStageState::ColourArgument1), uint32_t(TextureArg::Diffuse));
            if (c.colourOp == TextureOp::Modulate) {
                EXPECT_EQ(sub.stageState(0, TextureStageState::ColourArgument2), uint32_t(TextureArg::Texture));
            }
            EXPECT_EQ(sub.stageState(0, TextureStageState::AlphaOperation), uint32_t(c.alphaOp));
            if (c.alphaOp != TextureOp::Disable) {
                EXPECT_EQ(sub.stageState(0, TextureStageState::AlphaArgument1), uint32_t(TextureArg::Diffuse));
            }
            // Stages 1 and 2 stay disabled for every sprite.
            EXPECT_EQ(sub.stageState(1, TextureStageState::ColourOperation), uint32_t(TextureOp::Disable));
            EXPECT_EQ(sub.stageState(2, TextureStageState::ColourOperation), uint32_t(TextureOp::Disable));
        }
        // The destination blend is put back after every draw.
        EXPECT_EQ(getRenderState(RenderState::DestinationBlend), uint32_t(BlendFactor::InverseSourceAlpha));
    }
}

TEST_F(Render2DSpriteTest, SameSpriteTwiceSendsOnlyTransformsAndTheDraw)
{
    Sprite s = sprite();
    s.blendMode = 2;
    renderer->drawSprite(s, nullptr);
    driver->clearCalls();
    renderer->drawSprite(s, nullptr);
    // Destination blend goes from inverse source alpha to one and back.
    EXPECT_EQ(driver->count(Op::SetRenderState), 2u);
    EXPECT_EQ(driver->count(Op::SetTextureStageState), 0u);
    EXPECT_EQ(driver->count(Op::SetTexture), 0u);
    EXPECT_EQ(driver->count(Op::RegisterTexture), 0u);
    // The registration check still runs on each draw, even when nothing is registered.
    EXPECT_EQ(driver->count(Op::IsTextureRegistered), 1u);
    // View and projection always go out; the resets are cached.
    EXPECT_EQ(driver->count(Op::SetTransform), 2u);
    EXPECT_EQ(driver->count(Op::ResetTransform), 0u);
    EXPECT_EQ(driver->count(Op::DrawPrimitiveUP), 1u);
}

// The first draw registers the texture and then binds it to stage 0. A repeat draw does neither.
// Once the texture is dirty, the bind comes back.
TEST_F(Render2DSpriteTest, TextureIsRegisteredOnceAndReboundWhileDirty)
{
    Sprite s = sprite();
    Texture* t = s.atlases[0]->texture();
    renderer->drawSprite(s, nullptr);
    EXPECT_EQ(driver->count(Op::IsTextureRegistered), 1u);
    ASSERT_EQ(driver->count(Op::RegisterTexture), 1u);
    EXPECT_EQ(driver->callsOf(Op::RegisterTexture)[0].pointer, t);
    ASSERT_EQ(driver->count(Op::SetTexture), 1u);
    EXPECT_EQ(driver->callsOf(Op::SetTexture)[0].args[0], 0u);
    // Registration happens before the texture is bound.
    const auto& calls = driver->calls();
    // Holds the index of the last call of each kind, which is enough with one of each.
    size_t registered = 0, bound = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op == Op::RegisterTexture)
            registered = i;
        if (calls[i].op == Op::SetTexture)
            bound = i;
    }
    EXPECT_LT(registered, bound);

    renderer->drawSprite(s, nullptr);
    EXPECT_EQ(driver->count(Op::RegisterTexture), 1u);
    EXPECT_EQ(driver->count(Op::SetTexture), 1u);

    t->setDirty(true);
    renderer->drawSprite(s, nullptr);
    renderer->drawSpriteSector(s, 0.0f, 1.0f);
    // 1 + 2 binds: each of the two draws after setDirty(true) binds again.
    EXPECT_EQ(driver->count(Op::SetTexture), 3u);
}

TEST_F(Render2DSpriteTest, WorldIsResetBeforeTheCamera)
{
    // A translated world left by a label must not shift the sprite.
    Matrix4 moved = {};
    moved.at(0, 0) = moved.at(1, 1) = moved.at(2, 2) = moved.at(3, 3) = 1.0f;
    // Element (3, 0) is the x translation, and the sprite draw must reset it to 0.
    moved.at(3, 0) = 50.0f;
    setTransform(TransformType::World, moved);
    driver->clearCalls();
    Sprite s = sprite();
    renderer->drawSprite(s, nullptr);
    const auto resets = driver->callsOf(Op::ResetTransform);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0].args[0], uint32_t(TransformType::World));
    EXPECT_EQ(getTransform(TransformType::World)->at(3, 0), 0.0f);
}

// ---- Sectors ----

class Render2DSectorTest : public Render2DTest {
protected:
    // A sprite at (100, 100) so that every border point is a whole pixel.
    Sprite placed()
    {
        Sprite s = sprite();
        s.x = 100;
        s.y = 100;
        return s;
    }
};

// A full turn gives one triangle per octant. Each triangle is the frame centre followed by two
// border points, with the corners and edge middles as octant ends.
TEST_F(Render2DSectorTest, FullCircleIsEightTrianglesAroundTheCentre)
{
    Sprite s = placed();
    renderer->drawSpriteSector(s, 0.0f, 2.0f * kPi);
    ASSERT_EQ(driver->submissions.size(), 1u);
    const auto& sub = lastSubmission();
    EXPECT_EQ(sub.type, PrimitiveType::TriangleList);
    EXPECT_EQ(sub.primitiveCount, 8u);
    EXPECT_EQ(sub.format, 0x25u);
    EXPECT_EQ(sub.stride, 24u);
    const auto v = sub.vertices<Vertex>();
    // 8 triangles x 3 vertices.
    ASSERT_EQ(v.size(), 24u);
    // The frame spans 100..116 x 100..108; its border clockwise from 12 o'clock.
    const float border[9][4] = {
        {107.5f, 99.5f, 0.125f, 0.0f},    // top middle
        {115.5f, 99.5f, 0.25f, 0.0f},     // top right
        {115.5f, 103.5f, 0.25f, 0.125f},  // right middle
        {115.5f, 107.5f, 0.25f, 0.25f},   // bottom right
        {107.5f, 107.5f, 0.125f, 0.25f},  // bottom middle
        {99.5f, 107.5f, 0.0f, 0.25f},     // bottom left
        {99.5f, 103.5f, 0.0f, 0.125f},    // left middle
        {99.5f, 99.5f, 0.0f, 0.0f},       // top left
        {107.5f, 99.5f, 0.125f, 0.0f},    // top middle again
    };
    // Triangle t joins border points t and t + 1. The centre (100 + 8, 100 + 4) sits at coordinate
    // 0.125 on both axes.
    for (int t = 0; t < 8; ++t) {
        // The centre is not aligned.
        expectVertex(v[3 * t], 108.0f, 104.0f, 0xFFFFFFFF, 0.125f, 0.125f, 3 * t);
        for (int k = 0; k < 2; ++k) {
            const Vertex& p = v[3 * t + 1 + k];
            EXPECT_EQ(p.x, border[t + k][0]) << "triangle " << t << " point " << k;
            EXPECT_EQ(p.y, border[t + k][1]) << "triangle " << t << " point " << k;
            // The coordinates are compared with a tolerance because they may not come out exact.
            EXPECT_NEAR(p.u, border[t + k][2], 1e-6f) << "triangle " << t << " point " << k;
            EXPECT_NEAR(p.v, border[t + k][3], 1e-6f) << "triangle " << t << " point " << k;
        }
    }
}

// The first two octants run from top middle to top right, then from top right to right middle.
TEST_F(Render2DSectorTest, QuarterFromTwelveToThree)
{
    Sprite s = placed();
    renderer->drawSpriteSector(s, 0.0f, kPi / 2.0f);
    const auto& sub = lastSubmission();
    EXPECT_EQ(sub.primitiveCount, 2u);
    const auto v = sub.vertices<Vertex>();
    ASSERT_EQ(v.size(), 6u);
    // The first triangle starts at top middle and ends at top right.
    EXPECT_EQ(v[1].x, 107.5f);
    EXPECT_EQ(v[1].y, 99.5f);
    EXPECT_EQ(v[2].x, 115.5f);
    EXPECT_EQ(v[2].y, 99.5f);
    EXPECT_EQ(v[4].x, 115.5f);
    EXPECT_EQ(v[5].x, 115.5f);
    EXPECT_EQ(v[5].y, 103.5f);
}

// Angles are clamped to 0 to a full turn, and every octant the range touches adds one triangle. An
// end on a boundary adds nothing more. 3.0 / (pi / 4) is about 3.8, so octants 3 to 7 give 5.
TEST_F(Render2DSectorTest, RangesAtOctantBoundariesAndClamps)
{
    struct Case {
        float start;
        float end;
        uint32_t triangles;
    };
    const Case cases[] = {
        {0.0f, kPi / 4.0f, 1},           // ends exactly on the first octant end
        {kPi / 4.0f, kPi / 2.0f, 1},     // starts exactly on one
        {0.1f, 0.2f, 1},                 // inside one octant
        {0.7f, 0.9f, 2},                 // across a boundary
        {-1.0f, kPi / 4.0f, 1},          // a negative start is 0
        {0.0f, 10.0f, 8},                // an end past a full turn is a full turn
        {-5.0f, 100.0f, 8},
        {3.0f, 2.0f * kPi, 5},           // from the fourth octant to the end
    };
    Sprite s = placed();
    for (const Case& c : cases) {
        // Clearing lets each case count only its own submission.
        driver->submissions.clear();
        renderer->drawSpriteSector(s, c.start, c.end);
        ASSERT_EQ(driver->submissions.size(), 1u) << c.start << " .. " << c.end;
        EXPECT_EQ(lastSubmission().primitiveCount, c.triangles) << c.start << " .. " << c.end;
        // Each triangle takes 3 vertices x 24 bytes = 72 bytes.
        EXPECT_EQ(lastSubmission().bytes.size(), 72u * c.triangles);
    }
}

// Equal, reversed, wholly negative, past-full-turn and NaN ranges all leave nothing to draw.
TEST_F(Render2DSectorTest, EmptyRangesDrawNothing)
{
    Sprite s = placed();
    renderer->drawSpriteSector(s, 1.0f, 1.0f);
    renderer->drawSpriteSector(s, 2.0f, 1.0f);
    renderer->drawSpriteSector(s, -2.0f, -1.0f);  // both clamp to nothing
    renderer->drawSpriteSector(s, 7.0f, 8.0f);    // starts past a full turn
    renderer->drawSpriteSector(s, std::nanf(""), 1.0f);
    renderer->drawSpriteSector(s, 0.0f, std::nanf(""));
    EXPECT_EQ(driver->count(Op::DrawPrimitiveUP), 0u);
}

TEST_F(Render2DSectorTest, FlipMirrorsTheCoordinatesNotThePositions)
{
    Sprite s = placed();
    s.flipFlags = Sprite::kFlipHorizontal;
    renderer->drawSpriteSector(s, 0.0f, kPi / 4.0f);
    const auto v = lastSubmission().vertices<Vertex>();
    ASSERT_EQ(v.size(), 3u);
    // The first octant's last point stays at the top-right position, but the flip gives it u = 0.
    EXPECT_EQ(v[2].x, 115.5f);
    EXPECT_EQ(v[2].u, 0.0f);
}

} // namespace
