// The device layer's fragment programs against OpenGL's texture
// environment: the 2D renderer's mixed scenes (every blend mode, tints,
// flips, rotated and scaled sprites under linear filtering, sectors, quads
// of one and two textures, rectangles, text, emitters, a render target)
// drawn with the programs standing in for the stages and without them must
// read back the same to the bit, and the programs must really be in use.
#include "engine/particlesystem/Emitter.h"
#include "engine/video/Font.h"
#include "engine/video/Quad.h"
#include "engine/video/Rect.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/Render2DFFP.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextLabel.h"
#include "engine/video/Vertex.h"

#include "tests/support/Render2DWindowFixture.h"

#include <array>
#include <functional>

namespace {

using namespace velmara;
using namespace velmara::video;
namespace testing = platform::d3dgl::testing;

using velmara::test::Render2DWindowFixture;
using velmara::test::kBackground;

// Each scene is drawn through the fixture's readFrame with the device layer's stage programs
// switched on and then off. The test records whether the last draw went through a program, and the
// two read-backs must match to the bit.
class Render2DStageProgramTest : public Render2DWindowFixture {
protected:
    // Switches the programs on or off before drawing. The callback given to readFrame stores into
    // `used` whether the last draw used a stage program.
    testing::Pixels frame(const std::function<void()>& scene, bool programs, bool& used)
    {
        testing::setStagePrograms(programs);
        return readFrame(scene, [&] { used = testing::lastDrawUsedStageProgram(); });
    }

    // The scene with the programs and with the texture environment, pixel
    // by pixel; `programLast`: whether the scene's last draw is one the
    // programs take.
    void expectSameBothWays(const std::function<void()>& scene, bool programLast)
    {
        bool used = false;
        // The pixels of this first frame are thrown away; only the second frame drawn with
        // programs is compared.
        frame(scene, true, used);
        const testing::Pixels programs = frame(scene, true, used);
        EXPECT_EQ(used, programLast);
        const testing::Pixels environment = frame(scene, false, used);
        // With the programs switched off, no draw may report using one.
        EXPECT_FALSE(used);
        expectSamePixels(programs, environment, "program", "environment");
    }
};

TEST_F(Render2DStageProgramTest, SpritesOfEveryBlendModeTintedRotatedAndFilteredReadBackTheSame)
{
    // Seven modes, so i % 7 gives each of them four of the 28 sprites.
    const uint32_t modes[] = {0, 1, 2, 3, 4, 16, 32};
    expectSameBothWays([&] {
        // The sprites cycle through three textures and four rows 9 pixels apart. Alpha runs from
        // 100 up to 235, which stays inside a byte.
        for (int i = 0; i < 28; ++i)
            sprite(uint32_t(i % 3), 4 + i * 8, 4 + (i % 4) * 9, modes[i % 7], 0xFF80FFC0 | uint32_t(i) << 4,
                   uint8_t(100 + i * 5));
        // Rotated and scaled sprites sample between texels under linear
        // filtering.
        setSamplerState(0, SamplerState::MinificationFilter, static_cast<uint32_t>(TextureFilter::Linear));
        setSamplerState(0, SamplerState::MagnificationFilter, static_cast<uint32_t>(TextureFilter::Linear));
        for (int i = 0; i < 8; ++i) {
            Sprite s(m_atlases[2].get());
            s.x = 20 + i * 28;
            s.y = 80;
            // i & 3 runs through all four flip combinations twice over the eight sprites.
            s.flipFlags = uint32_t(i & 3);
            s.rotation = 0.37f * float(i);
            s.scaleX = 0.6f + 0.13f * float(i);
            s.scaleY = 0.8f;
            s.pivotX = 16;
            s.pivotY = 16;
            s.color = 0xFF40C0FF;
            s.alpha = uint8_t(255 - i * 21);
            g_render2D->drawSprite(s, nullptr);
        }
        // Point filtering is set back because sampler state stays in force for the later draws,
        // including the sectors and later frames.
        setSamplerState(0, SamplerState::MinificationFilter, static_cast<uint32_t>(TextureFilter::Point));
        setSamplerState(0, SamplerState::MagnificationFilter, static_cast<uint32_t>(TextureFilter::Point));
        for (int i = 0; i < 6; ++i) {
            Sprite s(m_atlases[1].get());
            s.x = 10 + i * 40;
            s.y = 125;
            g_render2D->drawSpriteSector(s, 0.3f * float(i), 1.5f + float(i));
        }
    }, true);
}

TEST_F(Render2DStageProgramTest, QuadsRectanglesTextEmittersAndTargetsReadBackTheSame)
{
    // The font is built on texture 0 with two glyphs, A and B, so the label "ABBAB" draws five
    // glyph quads.
    auto* fontAtlas = new TextureAtlas(m_textures[0], nullptr, nullptr);
    const Font::GlyphPair pairs[] = {{u'A', 0}, {u'B', 0}};
    Font* font = new Font(pairs, 2, fontAtlas);
    TextLabel label(font);
    label.setText("ABBAB");
    label.rebuild();
    label.setPosition(6, 128);
    label.setColor(0xE0FFC080);

    particlesystem::Emitter emitter;
    // Six particles on a 3 x 2 grid: x is 150, 177.5 or 205 and y is 95 or 116.25. Each particle's
    // colour drops by 0x01102030, so particle 1 is 0x8FEFDFCF.
    ASSERT_NO_FATAL_FAILURE(fillEmitter(emitter, 6, m_textures[1], [](uint32_t p) {
        const float x = 150.0f + float(p % 3) * 27.5f, y = 95.0f + float(p / 3) * 21.25f;
        const uint32_t colour = 0x90FFFFFF - p * 0x01102030;
        // The corners are top-left, top-right, bottom-left and bottom-right. They are slightly
        // skewed, so the quads are not axis-aligned.
        return std::array<Vertex, 4>{{{x, y, 0, colour, 0, 0},
                                      {x + 24, y + 2, 0, colour, 1, 0},
                                      {x - 2, y + 20, 0, colour, 0, 1},
                                      {x + 25, y + 23, 0, colour, 1, 1}}};
    }));

    // A 64 x 64 render target wrapped in an atlas, so what is drawn into it can then be drawn as a
    // sprite.
    const int32_t size[2] = {64, 64};
    auto* target = new RenderTarget(size);
    auto* targetAtlas = new TextureAtlas(target, nullptr, nullptr);

    expectSameBothWays([&] {
        // The target is filled first and the back buffer restored with nullptr before the main
        // scene, so the target's contents are ready when they are sampled later in the frame.
        setRenderTarget(target, nullptr);
        video::clear(kClearColour, &kBackground, 1.0f);
        for (int i = 0; i < 4; ++i)
            sprite(uint32_t(i % 3), (i % 2) * 30, (i / 2) * 30, uint32_t(i));
        setRenderTarget(nullptr, nullptr);
        for (int i = 0; i < 6; ++i) {
            Quad quad;
            quad.first = m_atlases[uint32_t(i % 3)].get();
            // Odd quads get a second texture, so both one- and two-texture quads are drawn.
            quad.second = i % 2 ? m_atlases[2].get() : nullptr;
            quad.blendMode = uint32_t(i % 3);
            const int32_t x = 4 + i * 40, y = 4;
            const int32_t xs[4] = {x, x + 30, x + 3, x + 36};
            const int32_t ys[4] = {y, y + 2, y + 28, y + 33};
            for (int c = 0; c < 4; ++c) {
                quad.corners[c].x = xs[c];
                quad.corners[c].y = ys[c];
                // The first texture's u reaches only 0.9 and its v 1.1, so the first and second
                // texture coordinates differ. Corner c sits in column c & 1 and row c >> 1.
                quad.corners[c].u = float(c & 1) * 0.9f;
                quad.corners[c].v = float(c >> 1) * 1.1f;
                quad.corners[c].u2 = float(c & 1);
                quad.corners[c].v2 = float(c >> 1) * 0.7f;
                // Each corner gets a different colour: corner 1 is 0xCFEFDFFF and corner 3 is
                // 0x6FCF9FFF.
                quad.corners[c].color = 0xFFFFFFFF - uint32_t(c) * 0x30102000;
            }
            g_render2D->drawQuad(quad);
        }
        g_render2D->drawRect(Rect{10, 45, 60, 70}, 0x80FF0000, true);
        g_render2D->drawRect(Rect{20, 50, 90, 75}, 0xFF00FF00, false);
        Sprite fromTarget(targetAtlas);
        fromTarget.x = 100;
        fromTarget.y = 40;
        g_render2D->drawSprite(fromTarget, nullptr);
        g_render2D->drawEmitter(emitter);
        g_render2D->drawText(label);
        g_render2D->drawScreenQuad(0x30FFFFFF, nullptr);
        // A closing sprite makes the scene's last draw one the programs take, which matches
        // programLast being true.
        sprite(0, 220, 120, 0, 0xFF8080FF, 200);
    }, true);
    // The atlas is deleted before the target it wraps is released.
    delete targetAtlas;
    target->release();
    label.destroy();
    deleteFont(font);
}

} // namespace
