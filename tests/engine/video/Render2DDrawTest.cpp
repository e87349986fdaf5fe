// Quads, meshes, text labels, the screen quad, rectangles and the debug text
// through the 2D renderer; the camera and the origin.
#include "tests/engine/video/Render2DTestKit.h"

#include "engine/video/Font.h"
#include "engine/video/IndexBuffer.h"
#include "engine/video/Mesh.h"
#include "engine/video/Quad.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/TextLabel.h"
#include "engine/video/Vertex.h"
#include "engine/video/VertexBuffer.h"

namespace {

using namespace velmara;
using namespace velmara::video;
using velmara::test::Render2DTest;
using Op = velmara::test::RecordingDriver::Op;

// Matches the 16-byte stride of rectangle and debug-box vertices: a position and a packed colour.
struct ColourVertex {
    float x, y, z;
    uint32_t colour;
};
// Matches the 32-byte stride used when a quad has two textures: a position, a colour and two
// coordinate pairs.
struct TwoTextureVertex {
    float x, y, z;
    uint32_t colour;
    float u, v, u2, v2;
};

// Builds a 20 x 20 quad from (10, 5) to (30, 25). Each corner gets its own u, u2 and colour, so
// every vertex can be matched to its corner.
Quad makeQuad(TextureAtlas* first, TextureAtlas* second, uint32_t blendMode)
{
    Quad q;
    q.first = first;
    q.second = second;
    q.blendMode = blendMode;
    const int32_t xs[4] = {10, 30, 10, 30};
    const int32_t ys[4] = {5, 5, 25, 25};
    // The alphas run 0xFF, 0x80, 0x40 and 0x00, so premultiplying gives a different result at each
    // corner.
    const uint32_t colours[4] = {0xFFFFFFFF, 0x80FFFFFF, 0x40FF8000, 0x00FFFFFF};
    for (int i = 0; i < 4; ++i)
        q.corners[i] = QuadCorner{xs[i], ys[i], 0.25f * float(i), 0.5f, 0.125f * float(i), 1.0f, colours[i]};
    return q;
}

// The matrix of the last setTransform of that kind.
std::vector<float> lastMatrix(const test::RecordingDriver& driver, TransformType type)
{
    // Walks every SetTransform call and keeps the floats of the last one of the given type. It
    // stays empty if there was none, which the size asserts catch.
    std::vector<float> out;
    for (const auto& call : driver.callsOf(Op::SetTransform))
        if (call.args[0] == uint32_t(type))
            out = call.floats;
    return out;
}

// ---- Quads ----

class Render2DQuadTest : public Render2DTest {};

// Each position is the corner minus the origin minus half a pixel. For vertex 0 that is x = 10 - 4
// - 0.5 = 5.5 and y = 5 + 3 - 0.5 = 7.5.
TEST_F(Render2DQuadTest, OneTextureCornersAreShiftedByHalfAPixel)
{
    TextureAtlas* a = atlas(texture());
    Quad q = makeQuad(a, nullptr, 1);
    renderer->setOrigin(Point{4, -3});
    renderer->drawQuad(q);
    ASSERT_EQ(driver->submissions.size(), 1u);
    const auto& sub = lastSubmission();
    // The stride is 24 bytes: three position floats, a colour and one coordinate pair.
    EXPECT_EQ(sub.format, 0x25u);
    EXPECT_EQ(sub.stride, 24u);
    EXPECT_EQ(sub.type, PrimitiveType::TriangleStrip);
    EXPECT_EQ(sub.primitiveCount, 2u);
    const auto v = sub.vertices<Vertex>();
    ASSERT_EQ(v.size(), 4u);
    const float xs[4] = {5.5f, 25.5f, 5.5f, 25.5f};
    const float ys[4] = {7.5f, 7.5f, 27.5f, 27.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, xs[i]) << i;
        EXPECT_EQ(v[i].y, ys[i]) << i;
        EXPECT_EQ(v[i].z, 0.0f);
        EXPECT_EQ(v[i].colour, q.corners[i].color) << i;
        EXPECT_EQ(v[i].u, q.corners[i].u);
        EXPECT_EQ(v[i].v, q.corners[i].v);
    }
    // The first atlas's texture is bound at stage 0.
    EXPECT_EQ(sub.textures[0], a->texture());
}

// A second atlas with a texture switches the vertex to the 32-byte layout and configures texture
// stage 1.
TEST_F(Render2DQuadTest, SecondTextureGivesWideVerticesAndStageOne)
{
    TextureAtlas* a = atlas(texture());
    TextureAtlas* b = atlas(texture(16, 16));
    Quad q = makeQuad(a, b, 1);
    renderer->drawQuad(q);
    const auto& sub = lastSubmission();
    EXPECT_EQ(sub.format, 0x45u);
    EXPECT_EQ(sub.stride, 32u);
    const auto v = sub.vertices<TwoTextureVertex>();
    ASSERT_EQ(v.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // With no origin set, only the half-pixel shift applies, and it applies to both layouts.
        EXPECT_EQ(v[i].x, float(q.corners[i].x) - 0.5f);
        EXPECT_EQ(v[i].y, float(q.corners[i].y) - 0.5f);
        EXPECT_EQ(v[i].u, q.corners[i].u);
        EXPECT_EQ(v[i].v2, q.corners[i].v2);
        EXPECT_EQ(v[i].u2, q.corners[i].u2);
        EXPECT_EQ(v[i].colour, q.corners[i].color);
    }
    EXPECT_EQ(sub.textures[0], a->texture());
    EXPECT_EQ(sub.textures[1], b->texture());
    // Both atlas textures go through registration before they are bound.
    EXPECT_EQ(driver->count(Op::RegisterTexture), 2u);
    // Stage 1 multiplies the stage 0 colour by the second texture and passes the stage 0 alpha
    // through unchanged. Stage 2 is disabled to end the chain.
    EXPECT_EQ(sub.stageState(1, TextureStageState::ColourOperation), uint32_t(TextureOp::Modulate));
    EXPECT_EQ(sub.stageState(1, TextureStageState::ColourArgument1), uint32_t(TextureArg::Current));
    EXPECT_EQ(sub.stageState(1, TextureStageState::ColourArgument2), uint32_t(TextureArg::Texture));
    EXPECT_EQ(sub.stageState(1, TextureStageState::AlphaOperation), uint32_t(TextureOp::SelectArgument1));
    EXPECT_EQ(sub.stageState(1, TextureStageState::AlphaArgument1), uint32_t(TextureArg::Current));
    EXPECT_EQ(sub.stageState(2, TextureStageState::ColourOperation), uint32_t(TextureOp::Disable));

    // The next one-texture quad turns stage 1 off again.
    Quad single = makeQuad(a, nullptr, 1);
    // Stage 1 and the 24-byte format have to be set back, or the earlier two-texture states would
    // carry over.
    renderer->drawQuad(single);
    EXPECT_EQ(lastSubmission().stageState(1, TextureStageState::ColourOperation), uint32_t(TextureOp::Disable));
    EXPECT_EQ(lastSubmission().format, 0x25u);
}

// Mode 0 takes alpha from the vertex colour alone. Modes 1 and 9 share the default states, mode 2
// adds onto the destination, and mode 3 scales by the destination colour.
TEST_F(Render2DQuadTest, BlendModesAndPremultipliedCorners)
{
    TextureAtlas* a = atlas(texture());
    struct Case {
        uint32_t mode;
        BlendFactor source;
        BlendFactor destination;
        TextureOp alphaOp;
    };
    const Case cases[] = {
        {0, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha, TextureOp::SelectArgument1},
        {1, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha, TextureOp::Modulate},
        {2, BlendFactor::SourceAlpha, BlendFactor::One, TextureOp::Modulate},
        {3, BlendFactor::DestinationColour, BlendFactor::InverseSourceAlpha, TextureOp::Modulate},
        {9, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha, TextureOp::Modulate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        Quad q = makeQuad(a, nullptr, c.mode);
        renderer->drawQuad(q);
        const auto& sub = lastSubmission();
        EXPECT_EQ(sub.renderState(RenderState::Lighting), 0u);
        EXPECT_EQ(sub.renderState(RenderState::CullMode), uint32_t(CullMode::CounterClockwise));
        EXPECT_EQ(sub.renderState(RenderState::AlphaBlendEnable), 1u);
        EXPECT_EQ(sub.renderState(RenderState::AlphaTestEnable), 1u);
        EXPECT_EQ(sub.renderState(RenderState::DepthTestEnable), 0u);
        EXPECT_EQ(sub.renderState(RenderState::SourceBlend), uint32_t(c.source));
        EXPECT_EQ(sub.renderState(RenderState::DestinationBlend), uint32_t(c.destination));
        EXPECT_EQ(sub.stageState(0, TextureStageState::ColourOperation), uint32_t(TextureOp::Modulate));
        EXPECT_EQ(sub.stageState(0, TextureStageState::AlphaOperation), uint32_t(c.alphaOp));
        EXPECT_EQ(sub.stageState(0, TextureStageState::AlphaArgument1), uint32_t(TextureArg::Diffuse));
        const auto v = sub.vertices<Vertex>();
        ASSERT_EQ(v.size(), 4u);
        // Mode 3 premultiplies each corner by its own alpha. 0x80FFFFFF becomes 0x80808080,
        // 0x40FF8000 becomes 0x40402000, and alpha 0 gives black.
        if (c.mode == 3) {
            EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
            EXPECT_EQ(v[1].colour, 0x80808080u);
            EXPECT_EQ(v[2].colour, 0x40402000u);
            EXPECT_EQ(v[3].colour, 0x00000000u);
        } else {
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(v[i].colour, q.corners[i].color);
        }
        // The destination blend is back at inverse source alpha after each quad, whatever the mode
        // set.
        EXPECT_EQ(getRenderState(RenderState::DestinationBlend), uint32_t(BlendFactor::InverseSourceAlpha));
    }
}

// A missing first atlas, or a first atlas without a texture, must not reach the driver at all, not
// even as state changes.
TEST_F(Render2DQuadTest, NothingWithoutAFirstTexture)
{
    Quad q = makeQuad(nullptr, atlas(texture()), 1);
    renderer->drawQuad(q);
    Quad empty = makeQuad(atlas(nullptr), nullptr, 1);
    renderer->drawQuad(empty);
    EXPECT_EQ(driver->totalCount(), 0u);
    // A second holder without a texture counts as no second texture.
    Quad half = makeQuad(atlas(texture()), atlas(nullptr), 1);
    // The second atlas has no texture, so the quad keeps the one-texture format.
    renderer->drawQuad(half);
    EXPECT_EQ(lastSubmission().format, 0x25u);
}

// Sprite mode 3 sets reverse subtraction. Later quad and rectangle draws must set addition again
// themselves.
TEST_F(Render2DQuadTest, SubtractiveSpriteDoesNotLeakIntoLaterDraws)
{
    Sprite s = sprite();
    s.blendMode = 3;
    renderer->drawSprite(s, nullptr);
    ASSERT_EQ(getRenderState(RenderState::BlendOperation), uint32_t(BlendOp::ReverseSubtract));
    Quad q = makeQuad(atlas(texture()), nullptr, 1);
    renderer->drawQuad(q);
    EXPECT_EQ(lastSubmission().renderState(RenderState::BlendOperation), uint32_t(BlendOp::Add));
    renderer->drawSprite(s, nullptr);
    renderer->drawRect(Rect{0, 0, 4, 4}, 0xFF00FF00, true);
    EXPECT_EQ(lastSubmission().renderState(RenderState::BlendOperation), uint32_t(BlendOp::Add));
}

// ---- Meshes ----

class Render2DMeshTest : public Render2DTest {};

// Nine vertices and seven indices make 7 / 3 = 2 whole triangles. The origin (5, 6) goes into the
// world matrix, not into the vertices.
TEST_F(Render2DMeshTest, DrawsIndexCountOverThreeFromItsBuffers)
{
    auto* vb = new VertexBuffer(9, false);
    auto* ib = new IndexBuffer(7);
    TextureAtlas* a = atlas(texture());
    Mesh mesh = {a, vb, ib};
    renderer->setOrigin(Point{5, 6});
    renderer->drawMesh(mesh);
    ASSERT_EQ(driver->count(Op::SetVertexBuffer), 1u);
    EXPECT_EQ(driver->callsOf(Op::SetVertexBuffer)[0].pointer, vb);
    EXPECT_EQ(driver->callsOf(Op::SetIndexBuffer)[0].pointer, ib);
    // Bound without the registration step.
    EXPECT_EQ(driver->count(Op::IsTextureRegistered), 0u);
    // A mesh binds its texture directly into the global stage table, without asking whether it is
    // registered.
    EXPECT_EQ(g_boundTextures[0], a->texture());
    const auto world = lastMatrix(*driver, TransformType::World);
    ASSERT_EQ(world.size(), 16u);
    // The translation sits in elements 12 and 13 of the world matrix, at minus the origin. The
    // rest stays identity.
    EXPECT_EQ(world[12], -5.0f);
    EXPECT_EQ(world[13], -6.0f);
    EXPECT_EQ(world[0], 1.0f);
    const auto draws = driver->callsOf(Op::DrawIndexedPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    // The arguments are: list type, base 0, 9 vertices, start index 0, and 2 triangles.
    const std::vector<uint64_t> expected = {uint32_t(PrimitiveType::TriangleList), 0, 9, 0, 2};
    EXPECT_EQ(draws[0].args, expected);
    const auto& states = driver->draws.back();
    EXPECT_EQ(states.renderState(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(states.renderState(RenderState::SourceBlend), uint32_t(BlendFactor::SourceAlpha));
    EXPECT_EQ(states.renderState(RenderState::DestinationBlend), uint32_t(BlendFactor::InverseSourceAlpha));
    EXPECT_EQ(states.stageState(0, TextureStageState::ColourOperation), uint32_t(TextureOp::Modulate));
    EXPECT_EQ(states.stageState(0, TextureStageState::AlphaOperation), uint32_t(TextureOp::Modulate));

    // Fewer than three indices: no draw; a holder without texture unbinds.
    auto* small = new IndexBuffer(2);
    // The atlas has no texture, so stage 0 is unbound. Two indices give 2 / 3 = 0 triangles, so
    // nothing is drawn.
    Mesh bare = {atlas(nullptr), vb, small};
    renderer->drawMesh(bare);
    EXPECT_EQ(driver->count(Op::DrawIndexedPrimitive), 1u);
    EXPECT_EQ(g_boundTextures[0], nullptr);
    // No atlas and no vertex buffer also means no draw.
    Mesh none = {nullptr, nullptr, ib};
    renderer->drawMesh(none);
    EXPECT_EQ(driver->count(Op::DrawIndexedPrimitive), 1u);
    // The buffers were created with new and are released here.
    vb->release();
    ib->release();
    small->release();
}

// ---- Text labels ----

class Render2DTextTest : public Render2DTest {
protected:
    // The font has one glyph that maps 'A' to frame 0 of an atlas over the test texture.
    void SetUp() override
    {
        Render2DTest::SetUp();
        auto* a = new TextureAtlas(texture(), nullptr, nullptr);
        const Font::GlyphPair pairs[] = {{u'A', 0}};
        font = new Font(pairs, 1, a);
    }
    void TearDown() override
    {
        deleteFont(font);
        Render2DTest::TearDown();
    }
    Font* font = nullptr;
};

// Three glyphs give six triangles from the label's own vertex buffer. The world translation is the
// label position minus the origin: 40 - 10 = 30 and 50 - 20 = 30.
TEST_F(Render2DTextTest, DrawsTwoTrianglesAGlyphAtTheLabelPosition)
{
    TextLabel label(font);
    label.setText("AAA");
    label.rebuild();
    ASSERT_EQ(label.glyphCount(), 3u);
    label.setPosition(40, 50);
    renderer->setOrigin(Point{10, 20});
    // Clearing the calls leaves only what drawText sends.
    driver->clearCalls();
    renderer->drawText(label);
    EXPECT_EQ(driver->callsOf(Op::SetVertexBuffer)[0].pointer, label.vertexBuffer());
    EXPECT_EQ(driver->count(Op::IsTextureRegistered), 0u);
    EXPECT_EQ(g_boundTextures[0], font->atlas()->texture());
    const auto world = lastMatrix(*driver, TransformType::World);
    ASSERT_EQ(world.size(), 16u);
    EXPECT_EQ(world[12], 30.0f);
    EXPECT_EQ(world[13], 30.0f);
    const auto draws = driver->callsOf(Op::DrawPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<uint64_t> expected = {uint32_t(PrimitiveType::TriangleList), 0, 6};
    EXPECT_EQ(draws[0].args, expected);
    const auto& states = driver->draws.back();
    EXPECT_EQ(states.renderState(RenderState::Lighting), 0u);
    EXPECT_EQ(states.renderState(RenderState::AlphaTestEnable), 1u);
    EXPECT_EQ(states.renderState(RenderState::BlendOperation), uint32_t(BlendOp::Add));
    EXPECT_EQ(states.stageState(0, TextureStageState::ColourArgument1), uint32_t(TextureArg::Diffuse));
    EXPECT_EQ(states.stageState(0, TextureStageState::ColourArgument2), uint32_t(TextureArg::Texture));
}

// An unbuilt label and a label whose colour has alpha 0 both skip every driver call.
TEST_F(Render2DTextTest, TransparentOrEmptyLabelsDrawNothing)
{
    TextLabel label(font);
    driver->clearCalls();
    renderer->drawText(label);  // no glyphs yet
    EXPECT_EQ(driver->totalCount(), 0u);
    label.setText("AA");
    label.rebuild();
    label.setColor(0x00FFFFFF);
    driver->clearCalls();
    renderer->drawText(label);
    EXPECT_EQ(driver->totalCount(), 0u);
}

// Debug text needs a font. With one, a non-empty string draws a half-transparent black box over
// the label's bounds, then the label text.
TEST_F(Render2DTextTest, DebugTextNeedsAFontAndDrawsABoxFirst)
{
    // Without a font, and clearing a font never set, nothing happens.
    renderer->setFont(nullptr);
    renderer->drawTextWithBackground(String("AA"));
    EXPECT_EQ(driver->totalCount(), 0u);
    EXPECT_EQ(renderer->debugLabel(), nullptr);

    // Setting a font creates the debug label.
    renderer->setFont(font);
    ASSERT_NE(renderer->debugLabel(), nullptr);
    // An empty string builds no glyphs, so neither draw call happens.
    renderer->drawTextWithBackground(String(""));
    EXPECT_EQ(driver->count(Op::DrawPrimitive) + driver->count(Op::DrawPrimitiveUP), 0u);

    driver->clearCalls();
    renderer->drawTextWithBackground(String("AA"));
    ASSERT_EQ(driver->submissions.size(), 1u);
    const auto& box = lastSubmission();
    EXPECT_EQ(box.format, 0x05u);
    const auto v = box.vertices<ColourVertex>();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].colour, 0x7F000000u);
    TextLabel* label = renderer->debugLabel();
    EXPECT_EQ(v[0].x, float(label->minX()));
    EXPECT_EQ(v[3].y, float(label->maxY()));
    // The box goes out as a user-pointer draw, and only the text uses DrawPrimitive.
    ASSERT_EQ(driver->count(Op::DrawPrimitive), 1u);
    // The box comes before the text.
    EXPECT_EQ(driver->draws.front().op, Op::DrawPrimitiveUP);
    EXPECT_EQ(driver->draws.back().op, Op::DrawPrimitive);

    // A text without glyphs (a line feed alone) has no box to draw behind it.
    driver->clearCalls();
    driver->submissions.clear();
    // A line feed on its own yields no glyphs, so there is no box either.
    renderer->drawTextWithBackground(String("\n"));
    EXPECT_EQ(renderer->debugLabel()->glyphCount(), 0u);
    EXPECT_TRUE(driver->submissions.empty());
}

// The same font keeps the label as it is. A new font is given to the existing label, marks it
// dirty and registers the new texture once. Clearing the font unregisters the label's buffer and
// drops the label.
TEST_F(Render2DTextTest, FontChangesAndClearingGiveTheBufferBack)
{
    renderer->setFont(font);
    TextLabel* label = renderer->debugLabel();
    ASSERT_NE(label, nullptr);
    renderer->setFont(font);
    EXPECT_EQ(renderer->debugLabel(), label);

    auto* otherTexture = texture(32, 32);
    auto* a = new TextureAtlas(otherTexture, nullptr, nullptr);
    const Font::GlyphPair pairs[] = {{u'B', 0}};
    Font* other = new Font(pairs, 1, a);
    driver->clearCalls();
    renderer->setFont(other);
    EXPECT_EQ(renderer->debugLabel(), label);
    EXPECT_EQ(label->font(), other);
    EXPECT_TRUE(label->isDirty());
    const auto registered = driver->callsOf(Op::RegisterTexture);
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].pointer, otherTexture);

    // Drawing builds the vertex buffer, so the clear below has one to unregister.
    renderer->drawTextWithBackground(String("B"));
    VertexBuffer* buffer = label->vertexBuffer();
    ASSERT_NE(buffer, nullptr);
    driver->clearCalls();
    renderer->setFont(nullptr);
    EXPECT_EQ(renderer->debugLabel(), nullptr);
    const auto unregistered = driver->callsOf(Op::UnregisterVertexBuffer);
    ASSERT_EQ(unregistered.size(), 1u);
    EXPECT_EQ(unregistered[0].pointer, buffer);
    // This test created the second font, so it deletes it. TearDown deletes the fixture's font.
    deleteFont(other);
}

// ---- Screen quad ----

class Render2DScreenQuadTest : public Render2DTest {};

// The screen quad spans the whole target from -0.5 to width - 0.5 with coordinates 0 to 1,
// whatever the origin.
TEST_F(Render2DScreenQuadTest, CoversTheTargetAndIgnoresTheOrigin)
{
    renderer->setOrigin(Point{100, 100});
    Texture* t = texture();
    renderer->drawScreenQuad(0x80102030, t);
    const auto& sub = lastSubmission();
    EXPECT_EQ(sub.format, 0x25u);
    EXPECT_EQ(sub.type, PrimitiveType::TriangleStrip);
    const auto v = sub.vertices<Vertex>();
    ASSERT_EQ(v.size(), 4u);
    const float expected[4][4] = {
        {-0.5f, -0.5f, 0.0f, 0.0f},
        {799.5f, -0.5f, 1.0f, 0.0f},
        {-0.5f, 599.5f, 0.0f, 1.0f},
        {799.5f, 599.5f, 1.0f, 1.0f},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_EQ(v[i].u, expected[i][2]) << i;
        EXPECT_EQ(v[i].v, expected[i][3]) << i;
        EXPECT_EQ(v[i].colour, 0x80102030u);
    }
    EXPECT_EQ(sub.textures[0], t);
    // The texture is bound directly, without the registration check.
    EXPECT_EQ(driver->count(Op::IsTextureRegistered), 0u);
    EXPECT_EQ(sub.stageState(0, TextureStageState::ColourOperation), uint32_t(TextureOp::Modulate));
    EXPECT_EQ(sub.stageState(0, TextureStageState::AlphaOperation), uint32_t(TextureOp::Modulate));
    EXPECT_EQ(sub.renderState(RenderState::AlphaBlendEnable), 1u);

    // Flat colour: the texture is unbound and the diffuse colour selected.
    renderer->drawScreenQuad(0xFF000000, nullptr);
    const auto& flat = lastSubmission();
    EXPECT_EQ(flat.textures[0], nullptr);
    EXPECT_EQ(flat.stageState(0, TextureStageState::ColourOperation), uint32_t(TextureOp::SelectArgument1));
    EXPECT_EQ(flat.stageState(0, TextureStageState::ColourArgument1), uint32_t(TextureArg::Diffuse));
    EXPECT_EQ(flat.stageState(0, TextureStageState::AlphaOperation), uint32_t(TextureOp::SelectArgument1));

    driver->clearCalls();
    // A colour with alpha 0 skips the draw completely.
    renderer->drawScreenQuad(0x00FFFFFF, t);
    EXPECT_EQ(driver->totalCount(), 0u);
}

// The quad follows the render target that is bound, here 320 x 200, so its far corner lands at
// 319.5, 199.5.
TEST_F(Render2DScreenQuadTest, SpansTheBoundRenderTarget)
{
    const int32_t size[2] = {320, 200};
    auto* target = new RenderTarget(size);
    setRenderTarget(target, nullptr);
    renderer->drawScreenQuad(0xFFFFFFFF, nullptr);
    const auto v = lastSubmission().vertices<Vertex>();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[3].x, 319.5f);
    EXPECT_EQ(v[3].y, 199.5f);
    // The target is unbound before it is released.
    setRenderTarget(nullptr, nullptr);
    target->release();
}

// ---- Rectangles ----

class Render2DRectTest : public Render2DTest {};

// Filled rectangles get no half-pixel shift, and only the origin is subtracted: 10 - 2 = 8, 20 - 3
// = 17, 50 - 2 = 48, 40 - 3 = 37.
TEST_F(Render2DRectTest, FilledIsAStripWithoutShift)
{
    renderer->setOrigin(Point{2, 3});
    renderer->drawRect(Rect{10, 20, 50, 40}, 0x80FF0000, true);
    const auto& sub = lastSubmission();
    EXPECT_EQ(sub.format, 0x05u);
    EXPECT_EQ(sub.stride, 16u);
    EXPECT_EQ(sub.type, PrimitiveType::TriangleStrip);
    EXPECT_EQ(sub.primitiveCount, 2u);
    const auto v = sub.vertices<ColourVertex>();
    ASSERT_EQ(v.size(), 4u);
    const float expected[4][2] = {{8, 17}, {48, 17}, {8, 37}, {48, 37}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_EQ(v[i].z, 0.0f);
        EXPECT_EQ(v[i].colour, 0x80FF0000u);
    }
    EXPECT_EQ(sub.textures[0], nullptr);
    // Culling is off and no texture is bound.
    EXPECT_EQ(sub.renderState(RenderState::CullMode), uint32_t(CullMode::NoCulling));
    EXPECT_EQ(sub.renderState(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(sub.renderState(RenderState::AlphaTestEnable), 1u);
    EXPECT_EQ(sub.renderState(RenderState::SourceBlend), uint32_t(BlendFactor::SourceAlpha));
    EXPECT_EQ(sub.renderState(RenderState::DestinationBlend), uint32_t(BlendFactor::InverseSourceAlpha));
    EXPECT_EQ(sub.renderState(RenderState::DepthTestEnable), 0u);
}

// The outline visits four corners clockwise from the top-left and repeats the first one to close:
// five points, four segments.
TEST_F(Render2DRectTest, OutlineIsAClosedLineStripFromTopLeft)
{
    renderer->drawRect(Rect{1, 2, 3, 4}, 0xFF00FF00, false);
    const auto& sub = lastSubmission();
    EXPECT_EQ(sub.type, PrimitiveType::LineStrip);
    EXPECT_EQ(sub.primitiveCount, 4u);
    const auto v = sub.vertices<ColourVertex>();
    ASSERT_EQ(v.size(), 5u);
    const float expected[5][2] = {{1, 2}, {3, 2}, {3, 4}, {1, 4}, {1, 2}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << i;
    }
    // Opaque: no blending.
    EXPECT_EQ(sub.renderState(RenderState::AlphaBlendEnable), 0u);
}

// A colour with alpha 0 skips everything.
TEST_F(Render2DRectTest, TransparentDrawsNothingAndLightingIsOff)
{
    renderer->drawRect(Rect{0, 0, 10, 10}, 0x00FFFFFF, true);
    EXPECT_EQ(driver->totalCount(), 0u);
    // Straight after the default states lighting is on; a rectangle drawn
    // first must not be lit.
    ASSERT_EQ(getRenderState(RenderState::Lighting), 1u);
    // The first rectangle after the default states must switch lighting off itself.
    renderer->drawRect(Rect{0, 0, 10, 10}, 0xFFFFFFFF, true);
    EXPECT_EQ(lastSubmission().renderState(RenderState::Lighting), 0u);
}

// Subtracting the origin has to happen in a type wider than int32: INT32_MIN - INT32_MAX =
// -4294967295 and INT32_MAX - INT32_MIN = 4294967295. The expected literals round to float the
// same way the results do.
TEST_F(Render2DRectTest, ExtremeCoordinatesDoNotOverflow)
{
    renderer->setOrigin(Point{INT32_MAX, INT32_MIN});
    renderer->drawRect(Rect{INT32_MIN, INT32_MAX, 0, 0}, 0xFFFFFFFF, true);
    const auto v = lastSubmission().vertices<ColourVertex>();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].x, -4294967295.0f);
    EXPECT_EQ(v[0].y, 4294967295.0f);
}

// ---- Camera and origin ----

class Render2DCameraTest : public Render2DTest {};

// The renderer sizes its camera to the default 800 x 600 target: eye at the centre, depth from 0
// to 1, looking along +z.
TEST_F(Render2DCameraTest, ConstructionSizesTheCameraToTheTarget)
{
    EXPECT_TRUE(renderer->isCameraValid());
    EXPECT_EQ(renderer->camera().viewportWidth, 800.0f);
    EXPECT_EQ(renderer->camera().viewportHeight, 600.0f);
    EXPECT_EQ(renderer->camera().nearPlane, 0.0f);
    EXPECT_EQ(renderer->camera().farPlane, 1.0f);
    EXPECT_EQ(renderer->camera().eye[0], 400.0f);
    EXPECT_EQ(renderer->camera().eye[1], 300.0f);
    EXPECT_EQ(renderer->camera().target[2], 1.0f);
}

// The projection's scale terms are 2 / width and -2 / height, so y grows downward.
TEST_F(Render2DCameraTest, ResizesLazilyOnTheNextCameraDraw)
{
    Sprite s = sprite();
    renderer->drawSprite(s, nullptr);
    auto projection = lastMatrix(*driver, TransformType::Projection);
    ASSERT_EQ(projection.size(), 16u);
    EXPECT_EQ(projection[0], 2.0f / 800.0f);
    EXPECT_EQ(projection[5], -2.0f / 600.0f);

    const int32_t size[2] = {321, 201};
    auto* target = new RenderTarget(size);
    setRenderTarget(target, nullptr);
    // Nothing notices the switch until a draw applies the camera.
    EXPECT_EQ(renderer->camera().viewportWidth, 800.0f);
    driver->clearCalls();
    // The camera picks up the 321 x 201 target only when a sprite draw applies it.
    renderer->drawSprite(s, nullptr);
    projection = lastMatrix(*driver, TransformType::Projection);
    ASSERT_EQ(projection.size(), 16u);
    EXPECT_EQ(projection[0], 2.0f / 321.0f);
    EXPECT_EQ(projection[5], -2.0f / 201.0f);
    // Odd sizes: the halves are whole pixels.
    EXPECT_EQ(renderer->camera().eye[0], 160.0f);
    EXPECT_EQ(renderer->camera().eye[1], 100.0f);
    const auto view = lastMatrix(*driver, TransformType::View);
    ASSERT_EQ(view.size(), 16u);
    EXPECT_EQ(view[12], -160.0f);
    EXPECT_EQ(view[13], -100.0f);

    setRenderTarget(nullptr, nullptr);
    target->release();
}

// The default sprite sits at (10, 20). With origin (7, 9), vertex 0 is at 10 - 7 - 0.5 = 2.5 and
// 20 - 9 - 0.5 = 10.5.
TEST_F(Render2DCameraTest, OriginResetsAndShiftsDraws)
{
    renderer->setOrigin(Point{7, 9});
    EXPECT_EQ(renderer->origin().x, 7);
    EXPECT_EQ(renderer->origin().y, 9);
    Sprite s = sprite();
    renderer->drawSprite(s, nullptr);
    EXPECT_EQ(lastSubmission().vertices<Vertex>()[0].x, 2.5f);
    EXPECT_EQ(lastSubmission().vertices<Vertex>()[0].y, 10.5f);
    EXPECT_TRUE(renderer->resetOrigin());
    EXPECT_EQ(renderer->origin().x, 0);
    EXPECT_EQ(renderer->origin().y, 0);
    renderer->drawSprite(s, nullptr);
    // After the reset, only the half-pixel shift remains: 10 - 0.5 = 9.5.
    EXPECT_EQ(lastSubmission().vertices<Vertex>()[0].x, 9.5f);
}

} // namespace
