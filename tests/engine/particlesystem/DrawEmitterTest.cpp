// Emitters through the 2D renderer: what is drawn from their vertex buffers,
// with which states, and that the camera is left as the last draw set it.
#include "engine/particlesystem/Emitter.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/VertexBuffer.h"
#include "tests/engine/video/Render2DTestKit.h"

namespace {

using namespace velmara;
using namespace velmara::video;
using velmara::particlesystem::Emitter;
using velmara::test::Render2DTest;
using Op = velmara::test::RecordingDriver::Op;

// Records every driver call the 2D renderer makes, so each test can check which buffer, texture,
// transform and states a drawEmitter call used.
class DrawEmitterTest : public Render2DTest {
protected:
    // An emitter with a buffer for maxParticles particles, liveCount live
    // ones and an atlas over its own texture. The emitter owns buffer and
    // atlas; its destructor gives them back.
    void prepare(Emitter& emitter, uint32_t live, uint32_t maxParticles, uint32_t bufferVertices)
    {
        // liveCount and maxParticles are set directly, without loading a file.
        emitter.maxParticles = maxParticles;
        emitter.liveCount = live;
        emitter.vertexBuffer = new VertexBuffer(bufferVertices, true);
        // Kept so tests can check that this texture is the one bound for the draw.
        emitterTexture = texture();
        emitter.setAtlas(new TextureAtlas(emitterTexture, nullptr, nullptr), 0);
    }

    // Returns an empty vector when nothing was drawn, so the comparison fails instead of reading
    // past an empty list.
    std::vector<uint64_t> lastDrawArgs() const
    {
        const auto draws = driver->callsOf(Op::DrawPrimitive);
        return draws.empty() ? std::vector<uint64_t>{} : draws.back().args;
    }

    Texture* emitterTexture = nullptr;
};

TEST_F(DrawEmitterTest, DrawsTwoTrianglesALiveParticle)
{
    Emitter emitter;
    // 3 live particles out of a maximum of 8, with room for 48 vertices.
    prepare(emitter, 3, 8, 48);
    renderer->setOrigin(Point{12, -4});
    // Clears the recorded calls so only the calls made by drawEmitter are counted.
    driver->clearCalls();
    renderer->drawEmitter(emitter);
    EXPECT_EQ(driver->callsOf(Op::SetVertexBuffer)[0].pointer, emitter.vertexBuffer);
    EXPECT_EQ(driver->count(Op::RegisterTexture), 1u);
    EXPECT_EQ(g_boundTextures[0], emitterTexture);
    // The arguments are the primitive type, start vertex 0 and a count of 6 triangles, two for
    // each of the 3 live particles.
    const std::vector<uint64_t> expected = {uint32_t(PrimitiveType::TriangleList), 0, 6};
    EXPECT_EQ(lastDrawArgs(), expected);
    const auto world = driver->callsOf(Op::SetTransform).back();
    EXPECT_EQ(world.args[0], uint32_t(TransformType::World));
    // The origin 12, -4 is applied negated, as the world matrix translation -12, 4 in elements 12
    // and 13.
    EXPECT_EQ(world.floats[12], -12.0f);
    EXPECT_EQ(world.floats[13], 4.0f);

    // The states recorded with the last draw are the ones that draw used.
    const auto& states = driver->draws.back();
    EXPECT_EQ(states.renderState(RenderState::Lighting), 0u);
    EXPECT_EQ(states.renderState(RenderState::CullMode), uint32_t(CullMode::NoCulling));
    EXPECT_EQ(states.renderState(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(states.renderState(RenderState::AlphaTestEnable), 0u);
    EXPECT_EQ(states.renderState(RenderState::SourceBlend), uint32_t(BlendFactor::SourceAlpha));
    EXPECT_EQ(states.renderState(RenderState::DestinationBlend), uint32_t(BlendFactor::InverseSourceAlpha));
    EXPECT_EQ(states.stageState(0, TextureStageState::ColourOperation), uint32_t(TextureOp::Modulate));
    EXPECT_EQ(states.stageState(0, TextureStageState::ColourArgument1), uint32_t(TextureArg::Texture));
    EXPECT_EQ(states.stageState(0, TextureStageState::ColourArgument2), uint32_t(TextureArg::Diffuse));
    EXPECT_EQ(states.stageState(0, TextureStageState::AlphaArgument1), uint32_t(TextureArg::Texture));
    EXPECT_EQ(states.stageState(0, TextureStageState::AlphaArgument2), uint32_t(TextureArg::Diffuse));
}

TEST_F(DrawEmitterTest, AdditiveFlagMakesTheDestinationOne)
{
    Emitter emitter;
    prepare(emitter, 1, 4, 24);
    // With the additive flag the destination factor becomes One instead of the inverse source
    // alpha used by default.
    emitter.flags = Emitter::kAdditive;
    renderer->drawEmitter(emitter);
    EXPECT_EQ(driver->draws.back().renderState(RenderState::DestinationBlend), uint32_t(BlendFactor::One));
}

TEST_F(DrawEmitterTest, CountIsBoundByMaxParticlesAndTheBuffer)
{
    Emitter emitter;
    // 5 live particles, but both the maximum and 12 vertices at 6 per particle allow only 2, which
    // gives 4 triangles.
    prepare(emitter, 5, 2, 12);
    renderer->drawEmitter(emitter);
    std::vector<uint64_t> expected = {uint32_t(PrimitiveType::TriangleList), 0, 4};
    EXPECT_EQ(lastDrawArgs(), expected);

    // A buffer that holds fewer vertices than the particles need (one whose
    // memory could not be had holds none) is never read past its end.
    Emitter small;
    // Six vertices fit one particle, so only 2 triangles are drawn although 4 particles are live.
    prepare(small, 4, 4, 6);
    renderer->drawEmitter(small);
    expected = {uint32_t(PrimitiveType::TriangleList), 0, 2};
    EXPECT_EQ(lastDrawArgs(), expected);

    Emitter empty;
    // A buffer with no vertices fits no particle, so no draw call is made at all.
    prepare(empty, 4, 4, 0);
    driver->clearCalls();
    renderer->drawEmitter(empty);
    EXPECT_EQ(driver->count(Op::DrawPrimitive), 0u);
}

TEST_F(DrawEmitterTest, MissingInputsDrawNothing)
{
    // Each emitter lacks exactly one input: a vertex buffer, live particles, an atlas, or a
    // texture inside its atlas.
    Emitter noBuffer;
    noBuffer.liveCount = 1;
    noBuffer.maxParticles = 1;
    noBuffer.setAtlas(new TextureAtlas(texture(), nullptr, nullptr), 0);
    Emitter noLive;
    prepare(noLive, 0, 4, 24);
    Emitter noAtlas;
    prepare(noAtlas, 1, 4, 24);
    noAtlas.setAtlas(nullptr, 0);
    Emitter noTexture;
    prepare(noTexture, 1, 4, 24);
    noTexture.setAtlas(new TextureAtlas(nullptr, nullptr, nullptr), 0);
    driver->clearCalls();
    for (Emitter* e : {&noBuffer, &noLive, &noAtlas, &noTexture})
        renderer->drawEmitter(*e);
    // Not even a state or transform call is recorded, so each check happens before the renderer
    // touches the driver.
    EXPECT_EQ(driver->totalCount(), 0u);
}

TEST_F(DrawEmitterTest, KeepsTheProjectionOfTheLastCameraDraw)
{
    Emitter emitter;
    prepare(emitter, 1, 4, 24);
    const int32_t size[2] = {320, 200};
    // A 320 by 200 target, so a camera that noticed the change would report a width of 320.
    auto* target = new RenderTarget(size);
    setRenderTarget(target, nullptr);
    driver->clearCalls();
    renderer->drawEmitter(emitter);
    // drawEmitter sets only the world transform and leaves view and projection alone.
    for (const auto& call : driver->callsOf(Op::SetTransform))
        EXPECT_EQ(call.args[0], uint32_t(TransformType::World));
    // The camera still holds the 800 width of the earlier target.
    EXPECT_EQ(renderer->camera().viewportWidth, 800.0f);
    // The next sprite notices the new size.
    Sprite s = sprite();
    renderer->drawSprite(s, nullptr);
    EXPECT_EQ(renderer->camera().viewportWidth, 320.0f);
    // The default target is restored before the target is released.
    setRenderTarget(nullptr, nullptr);
    target->release();
}

} // namespace
