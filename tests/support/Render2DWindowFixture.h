// The window, driver and pattern atlases that the 2D renderer's pixel
// comparisons share: a real window on the X display with the Direct3D 9Ex
// driver chosen, and three atlases over textures of their own; with the
// frames drawn and read back, their comparison and the pieces of scene
// that several comparisons draw.
#pragma once

#include "engine/particlesystem/Emitter.h"
#include "engine/video/DriverD3D9ExWin32.h"
#include "engine/video/IRender2D.h"
#include "engine/video/LockedLevels.h"
#include "engine/video/Rect.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/Sprite.h"
#include "engine/video/Texture.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Vertex.h"
#include "engine/video/VertexBuffer.h"
#include "engine/video/Video.h"
#include "platform/d3dgl/Testing.h"
#include "tests/support/VideoWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace velmara::test {

using namespace velmara::video;

constexpr int32_t kWidth = 256;
constexpr int32_t kHeight = 160;
constexpr uint32_t kBackground = 0xFF304860;

// A picture of its own per seed: colour gradients with an alpha that runs
// from transparent to opaque, so blending and filtering have work to do.
class PatternTexture : public Texture {
public:
    PatternTexture(int32_t size, uint32_t seed) : m_seed(seed)
    {
        m_info.width = size;
        m_info.height = size;
        m_info.levels = 1;
        m_info.format = Format::A8R8G8B8;
        updateTexelSize();
    }
    const char* getName() override { return "pattern"; }
    void reload(LockedLevels* levels) override
    {
        if (!levels)
            return;
        for (uint32_t i = 0; i < levels->count; ++i) {
            const LockedLevels::Entry& e = levels->entries[i];
            for (int32_t y = 0; y < m_info.height; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(e.bits + size_t(y) * e.pitch);
                for (int32_t x = 0; x < m_info.width; ++x) {
                    const uint32_t a = uint32_t((x * 37 + y * 11 + m_seed * 50) & 0xFF);
                    const uint32_t r = uint32_t((x * 9 + m_seed * 70) & 0xFF);
                    const uint32_t g = uint32_t((y * 13 + m_seed * 30) & 0xFF);
                    const uint32_t b = uint32_t(((x ^ y) * 7 + m_seed * 90) & 0xFF);
                    row[x] = a << 24 | r << 16 | g << 8 | b;
                }
            }
        }
    }

private:
    uint32_t m_seed;
};

class Render2DWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display with OpenGL";
        ASSERT_NO_FATAL_FAILURE(m_video.open(kWidth, kHeight));
        ASSERT_NE(dynamic_cast<DriverD3D9ExWin32*>(g_driver), nullptr) << "the chooser should take Direct3D 9Ex";
        ASSERT_NE(g_render2D, nullptr);
        for (uint32_t seed = 0; seed < 3; ++seed) {
            m_textures.push_back(new PatternTexture(seed == 2 ? 64 : 32, seed));
            m_atlases.push_back(std::make_unique<TextureAtlas>(m_textures.back(), nullptr, nullptr));
        }
    }

    void TearDown() override
    {
        m_atlases.clear();
        for (Texture* t : m_textures)
            t->release();
        m_video.close();
    }

    // A sprite of one of the pattern atlases, unclipped.
    void sprite(uint32_t atlas, int32_t x, int32_t y, uint32_t blendMode, uint32_t colour = 0xFFFFFFFF,
                uint8_t alpha = 255)
    {
        Sprite s(m_atlases[atlas].get());
        s.x = x;
        s.y = y;
        s.blendMode = blendMode;
        s.color = colour;
        s.alpha = alpha;
        g_render2D->drawSprite(s, nullptr);
    }

    // One frame of the scene over the background, its back buffer read back
    // before the present; `beforePresent` looks at the frame in between.
    static platform::d3dgl::testing::Pixels readFrame(const std::function<void()>& scene,
                                                      const std::function<void()>& beforePresent = {})
    {
        platform::d3dgl::testing::Pixels pixels;
        EXPECT_TRUE(video::beginScene());
        video::clear(kClearColour | kClearDepth, &kBackground, 1.0f);
        scene();
        EXPECT_TRUE(platform::d3dgl::testing::readBackBuffer(pixels));
        if (beforePresent)
            beforePresent();
        EXPECT_TRUE(video::present());
        return pixels;
    }

    // Two frames of one scene drawn two ways, pixel by pixel (the first
    // five differing pixels named); the scene must have drawn something
    // over the background.
    static void expectSamePixels(const platform::d3dgl::testing::Pixels& a, const platform::d3dgl::testing::Pixels& b,
                                 const char* aName, const char* bName)
    {
        ASSERT_EQ(a.argb.size(), b.argb.size());
        unsigned differing = 0;
        for (unsigned y = 0; y < a.height; ++y) {
            for (unsigned x = 0; x < a.width; ++x) {
                if (a.at(x, y) != b.at(x, y) && ++differing <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << " " << aName << " " << std::hex << a.at(x, y) << " "
                                  << bName << " " << b.at(x, y);
            }
        }
        EXPECT_EQ(differing, 0u);
        unsigned drawn = 0;
        for (uint32_t pixel : a.argb)
            drawn += pixel != a.argb[0];
        EXPECT_GT(drawn, 100u);
    }

    // Eight flipped, rotated and scaled sprites of the largest atlas in a
    // row at y, every other one clipped to a box around it.
    void flippedRotatedSprites(int32_t y)
    {
        for (int i = 0; i < 8; ++i) {
            Sprite s(m_atlases[2].get());
            s.x = 20 + i * 28;
            s.y = y;
            s.flipFlags = uint32_t(i & 3);
            s.rotation = 0.3f * float(i);
            s.scaleX = 0.5f + 0.1f * float(i);
            s.scaleY = 0.7f;
            s.pivotX = 16;
            s.pivotY = 16;
            s.alpha = uint8_t(255 - i * 20);
            const Rect clip{s.x - 10, y - 10, s.x + 14, y + 40};
            g_render2D->drawSprite(s, i % 2 ? &clip : nullptr);
        }
    }

    // Six sectors, lists of triangles, in two columns at the right.
    void sectors()
    {
        for (int i = 0; i < 6; ++i) {
            Sprite s(m_atlases[1].get());
            s.x = 200 + (i % 2) * 30;
            s.y = 100 + (i / 2) * 18;
            g_render2D->drawSpriteSector(s, 0.2f * float(i), 1.0f + float(i));
        }
    }

    // Sprites on the back buffer, then into the target, then the target's
    // atlas drawn between sprites on the back buffer again.
    void spritesAroundTarget(RenderTarget* target, TextureAtlas* targetAtlas)
    {
        for (int i = 0; i < 8; ++i)
            sprite(0, i * 30, 4, 0);
        // Sprites gathered for the back buffer are drawn there before the
        // target is bound, and the target's own sprites before it is used.
        setRenderTarget(target, nullptr);
        video::clear(kClearColour, &kBackground, 1.0f);
        for (int i = 0; i < 6; ++i)
            sprite(1, (i % 3) * 20, (i / 3) * 30, 2);
        setRenderTarget(nullptr, nullptr);
        for (int i = 0; i < 4; ++i) {
            Sprite s(targetAtlas);
            s.x = 10 + i * 60;
            s.y = 50;
            g_render2D->drawSprite(s, nullptr);
            sprite(2, 30 + i * 60, 90, 0);
        }
    }

    // The emitter's `count` live particles as quads over the texture, the
    // corners of particle p (top left, top right, bottom left, bottom
    // right) given by `corners`, in a buffer registered with the driver as
    // the emitter's own setup would.
    static void fillEmitter(particlesystem::Emitter& emitter, uint32_t count, Texture* texture,
                            const std::function<std::array<Vertex, 4>(uint32_t)>& corners)
    {
        emitter.maxParticles = count;
        emitter.liveCount = count;
        emitter.vertexBuffer = new VertexBuffer(count * 6, true);
        emitter.setAtlas(new TextureAtlas(texture, nullptr, nullptr), 0);
        Vertex* v = emitter.vertexBuffer->lock(0, 0);
        ASSERT_NE(v, nullptr);
        for (uint32_t p = 0; p < count; ++p) {
            const std::array<Vertex, 4> quad = corners(p);
            const int order[6] = {0, 1, 2, 2, 1, 3};
            for (int k = 0; k < 6; ++k)
                v[p * 6 + k] = quad[size_t(order[k])];
        }
        emitter.vertexBuffer->unlock();
        ASSERT_TRUE(video::registerVertexBuffer(emitter.vertexBuffer));
    }

    VideoWindow m_video;
    std::vector<Texture*> m_textures;
    std::vector<std::unique_ptr<TextureAtlas>> m_atlases;
};

} // namespace velmara::test
