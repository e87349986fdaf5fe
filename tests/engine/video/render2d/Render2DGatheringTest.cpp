// The device layer's gathering of draws against drawing each on its own:
// mixed scenes of the 2D renderer (several atlases, every blend mode, tints
// and flips, rotated and scaled sprites, sectors, quads of one and two
// textures, text, emitters, rectangles and outlines, render-target
// switches) drawn both ways on a real window must read back the same to
// the bit, and gathering must make fewer OpenGL draws.
#include "engine/particlesystem/Emitter.h"
#include "engine/video/Font.h"
#include "engine/video/Quad.h"
#include "engine/video/Rect.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextLabel.h"
#include "engine/video/Vertex.h"
#include "platform/d3dgl/Testing.h"

#include "tests/support/Render2DWindowFixture.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace velmara;
using namespace velmara::video;
namespace testing = platform::d3dgl::testing;

using velmara::test::Render2DWindowFixture;
using velmara::test::kHeight;
using velmara::test::kWidth;

class Render2DGatheringTest : public Render2DWindowFixture {
protected:
    // Draws one frame of the scene and reads the back buffer back, with or
    // without gathering; draws counts the OpenGL draws of the frame.
    testing::Pixels frame(const std::function<void()>& scene, bool gathering, unsigned& draws)
    {
        testing::setDrawGathering(gathering);
        const unsigned before = testing::glDrawCount();
        return readFrame(scene, [&] { draws = testing::glDrawCount() - before; });
    }

    // The scene drawn gathered and on its own draw by draw, compared pixel
    // by pixel.
    void expectSameBothWays(const std::function<void()>& scene)
    {
        unsigned gatheredDraws = 0, separateDraws = 0;
        // A first frame registers the textures and targets, so that both
        // compared frames start from the same resources.
        frame(scene, true, gatheredDraws);
        const testing::Pixels gathered = frame(scene, true, gatheredDraws);
        const testing::Pixels separate = frame(scene, false, separateDraws);
        ASSERT_EQ(gathered.width, unsigned(kWidth));
        ASSERT_EQ(gathered.height, unsigned(kHeight));
        EXPECT_LT(gatheredDraws, separateDraws);
        expectSamePixels(gathered, separate, "gathered", "separate");
    }
};

TEST_F(Render2DGatheringTest, SpritesOfSeveralAtlasesAndEveryBlendModeReadBackTheSame)
{
    const uint32_t modes[] = {0, 1, 2, 3, 4, 16, 32};
    expectSameBothWays([&] {
        // Runs of one atlas and mode, then interleaved atlases and modes.
        for (int i = 0; i < 24; ++i)
            sprite(0, (i % 8) * 20, (i / 8) * 20, 0);
        for (int i = 0; i < 12; ++i)
            sprite(1, 160 + (i % 3) * 22, (i / 3) * 22, 2, 0xFFFF8040, 200);
        for (int i = 0; i < 28; ++i)
            sprite(uint32_t(i % 3), 10 + i * 8, 70 + (i % 4) * 6, modes[i % 7], 0xFF80FFC0 | uint32_t(i) << 4,
                   uint8_t(128 + i * 4));
        flippedRotatedSprites(110);
        sectors();
    });
}

TEST_F(Render2DGatheringTest, QuadsRectanglesTextAndEmittersReadBackTheSame)
{
    // The font and the emitter own their atlases.
    auto* fontAtlas = new TextureAtlas(m_textures[0], nullptr, nullptr);
    const Font::GlyphPair pairs[] = {{u'A', 0}, {u'B', 0}};
    Font* font = new Font(pairs, 2, fontAtlas);
    TextLabel first(font), second(font);
    first.setText("ABBA");
    first.rebuild();
    first.setPosition(4, 120);
    second.setText("BAB");
    second.rebuild();
    second.setPosition(140, 124);
    second.setColor(0xC0FF8080);

    particlesystem::Emitter emitter;
    ASSERT_NO_FATAL_FAILURE(fillEmitter(emitter, 16, m_textures[1], [](uint32_t p) {
        const float x = 60.0f + float(p % 4) * 17.5f, y = 20.0f + float(p / 4) * 13.25f;
        const uint32_t colour = 0x80FFFFFF + p * 0x01030507;
        return std::array<Vertex, 4>{{{x, y, 0, colour, 0, 0},
                                      {x + 15, y + 1, 0, colour, 1, 0},
                                      {x - 1, y + 14, 0, colour, 0, 1},
                                      {x + 16, y + 15, 0, colour, 1, 1}}};
    }));
    // Twelve of the sixteen particles live.
    emitter.liveCount = 12;

    expectSameBothWays([&] {
        for (int i = 0; i < 10; ++i)
            sprite(uint32_t(i % 2), i * 24, 2, 0);
        for (int i = 0; i < 6; ++i) {
            Quad quad;
            quad.first = m_atlases[uint32_t(i % 3)].get();
            quad.second = i % 2 ? m_atlases[0].get() : nullptr;
            quad.blendMode = uint32_t(i % 3);
            const int32_t x = 4 + i * 40, y = 40;
            const int32_t xs[4] = {x, x + 30, x + 3, x + 36};
            const int32_t ys[4] = {y, y + 2, y + 28, y + 33};
            for (int c = 0; c < 4; ++c) {
                quad.corners[c].x = xs[c];
                quad.corners[c].y = ys[c];
                quad.corners[c].u = quad.corners[c].u2 = float(c & 1);
                quad.corners[c].v = quad.corners[c].v2 = float(c >> 1);
                quad.corners[c].color = 0xFFFFFFFF - uint32_t(c) * 0x20102000;
            }
            g_render2D->drawQuad(quad);
        }
        g_render2D->drawRect(Rect{10, 80, 60, 100}, 0x80FF0000, true);
        g_render2D->drawRect(Rect{20, 85, 90, 110}, 0xFF00FF00, false);
        g_render2D->drawRect(Rect{100, 80, 130, 95}, 0xFF2020FF, true);
        g_render2D->drawEmitter(emitter);
        emitter.flags = particlesystem::Emitter::kAdditive;
        g_render2D->drawEmitter(emitter);
        emitter.flags = 0;
        g_render2D->drawText(first);
        g_render2D->drawText(second);
        for (int i = 0; i < 10; ++i)
            sprite(2, 150 + (i % 5) * 20, 70 + (i / 5) * 30, 4, 0xFFFFFFFF, 180);
        g_render2D->drawScreenQuad(0x40FFFFFF, nullptr);
    });
    deleteFont(font);
}

// Labels and emitters are drawn under translations of their own (the
// label's position, the origin); their positions go through them on the
// CPU, so they gather like sprites and still land on the same pixels.
TEST_F(Render2DGatheringTest, LabelsAndEmittersUnderTheirOwnTranslationsGatherAndReadBackTheSame)
{
    auto* fontAtlas = new TextureAtlas(m_textures[0], nullptr, nullptr);
    const Font::GlyphPair pairs[] = {{u'A', 0}, {u'B', 0}};
    Font* font = new Font(pairs, 2, fontAtlas);
    std::vector<std::unique_ptr<TextLabel>> labels;
    const char* texts[] = {"AB", "BAAB", "A", "BBA", "ABBA"};
    for (int i = 0; i < 5; ++i) {
        labels.push_back(std::make_unique<TextLabel>(font));
        labels.back()->setText(texts[i]);
        labels.back()->rebuild();
        labels.back()->setPosition(3 + i * 47, 14 + i * 23);
    }

    particlesystem::Emitter emitter;
    ASSERT_NO_FATAL_FAILURE(fillEmitter(emitter, 8, m_textures[2], [](uint32_t p) {
        // Positions off the pixel grid, so the translation is not exact
        // arithmetic on whole numbers.
        const float x = 30.3f + float(p) * 21.7f, y = 40.1f + float(p % 3) * 19.9f;
        const uint32_t colour = 0xC0FFFFFF - p * 0x00102030;
        return std::array<Vertex, 4>{{{x, y, 0, colour, 0, 0},
                                      {x + 18.6f, y + 1.3f, 0, colour, 1, 0},
                                      {x - 1.1f, y + 17.2f, 0, colour, 0, 1},
                                      {x + 17.9f, y + 18.4f, 0, colour, 1, 1}}};
    }));

    auto labelsOnly = [&] {
        for (const auto& label : labels)
            g_render2D->drawText(*label);
    };
    expectSameBothWays([&] {
        for (int i = 0; i < 6; ++i)
            sprite(uint32_t(i % 2), i * 40, 120, 0);
        labelsOnly();
        // Under an origin, the emitter's world translation is its minus.
        g_render2D->setOrigin(Point{-7, 5});
        g_render2D->drawEmitter(emitter);
        g_render2D->setOrigin(Point{13, -11});
        g_render2D->drawEmitter(emitter);
        labelsOnly();
        for (int i = 0; i < 6; ++i)
            sprite(2, i * 40, 90, 0);
        g_render2D->resetOrigin();
        emitter.flags = particlesystem::Emitter::kAdditive;
        g_render2D->drawEmitter(emitter);
        emitter.flags = 0;
    });

    // Five labels at five places are one OpenGL draw, as are two emitters
    // under two origins; drawn on their own, one each.
    unsigned draws = 0;
    frame(labelsOnly, true, draws);
    EXPECT_EQ(draws, 1u);
    frame(labelsOnly, false, draws);
    EXPECT_EQ(draws, 5u);
    auto emitters = [&] {
        g_render2D->setOrigin(Point{-7, 5});
        g_render2D->drawEmitter(emitter);
        g_render2D->setOrigin(Point{13, -11});
        g_render2D->drawEmitter(emitter);
        g_render2D->resetOrigin();
    };
    frame(emitters, true, draws);
    EXPECT_EQ(draws, 1u);
    frame(emitters, false, draws);
    EXPECT_EQ(draws, 2u);
    labels.clear();
    deleteFont(font);
}

TEST_F(Render2DGatheringTest, DrawsIntoRenderTargetsBetweenSpritesReadBackTheSame)
{
    const int32_t size[2] = {64, 64};
    auto* target = new RenderTarget(size);
    auto* targetAtlas = new TextureAtlas(target, nullptr, nullptr);
    expectSameBothWays([&] {
        spritesAroundTarget(target, targetAtlas);
        for (int i = 0; i < 8; ++i)
            sprite(0, i * 30, 130, 1);
    });
    delete targetAtlas;
    target->release();
}

TEST_F(Render2DGatheringTest, ARunOfSpritesUnderOneStateIsOneOpenGLDraw)
{
    unsigned draws = 0;
    frame([&] {
        for (int i = 0; i < 50; ++i)
            sprite(0, (i % 10) * 24, (i / 10) * 24, 0);
    }, true, draws);
    EXPECT_EQ(draws, 1u);
    frame([&] {
        for (int i = 0; i < 50; ++i)
            sprite(0, (i % 10) * 24, (i / 10) * 24, 0);
    }, false, draws);
    EXPECT_EQ(draws, 50u);
    // Additive sprites put their destination blend back after each draw and
    // set it again for the next: still one run.
    frame([&] {
        for (int i = 0; i < 20; ++i)
            sprite(1, (i % 10) * 24, (i / 10) * 24, 2);
    }, true, draws);
    EXPECT_EQ(draws, 1u);
    // Alternating atlases break the run at every sprite.
    frame([&] {
        for (int i = 0; i < 20; ++i)
            sprite(uint32_t(i % 2), (i % 10) * 24, (i / 10) * 24, 0);
    }, true, draws);
    EXPECT_EQ(draws, 20u);
}

} // namespace
