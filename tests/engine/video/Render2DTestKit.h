// What the 2D renderer's tests share: a recording driver that keeps the
// vertices of every user-pointer draw and the states at that moment, plain
// textures and atlases, and a fixture that puts the video module's caches
// into their default state around a fresh renderer.
#pragma once

#include "engine/video/IDriver.h"
#include "engine/video/Render2DFFP.h"
#include "engine/video/Sprite.h"
#include "engine/video/Texture.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "tests/support/RecordingDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace velmara::test {

// A texture of a given size that no file backs.
class PlainTexture : public video::Texture {
public:
    PlainTexture(int32_t width, int32_t height)
    {
        m_info.width = width;
        m_info.height = height;
        m_info.levels = 1;
        m_info.format = video::Format::A8R8G8B8;
        updateTexelSize();
    }
    const char* getName() override { return "plain texture"; }
    void reload(video::LockedLevels*) override {}
};

// Keeps what the recording driver cannot: the bytes behind each
// drawPrimitiveUP and the cached states each draw was made with.
class CapturingDriver : public RecordingDriver {
public:
    struct Submission {
        video::VertexFormat format;
        video::PrimitiveType type;
        uint32_t primitiveCount;
        uint32_t stride;
        std::vector<uint8_t> bytes;
        uint32_t renderStates[video::kRenderStateCount];
        uint32_t stageStates[video::kTextureStageCount][video::kTextureStageStateCount];
        video::Texture* textures[video::kTextureStageCount];

        uint32_t renderState(video::RenderState state) const
        {
            return renderStates[static_cast<uint32_t>(state)];
        }
        uint32_t stageState(uint32_t stage, video::TextureStageState state) const
        {
            return stageStates[stage][static_cast<uint32_t>(state)];
        }
        template <class V>
        std::vector<V> vertices() const
        {
            std::vector<V> out(bytes.size() / sizeof(V));
            if (!out.empty())
                std::memcpy(out.data(), bytes.data(), out.size() * sizeof(V));
            return out;
        }
    };

    // Snapshots of the states at every draw of any kind (from buffers too).
    struct DrawStates {
        RecordingDriver::Op op;
        uint32_t renderStates[video::kRenderStateCount];
        uint32_t stageStates[video::kTextureStageCount][video::kTextureStageStateCount];

        uint32_t renderState(video::RenderState state) const
        {
            return renderStates[static_cast<uint32_t>(state)];
        }
        uint32_t stageState(uint32_t stage, video::TextureStageState state) const
        {
            return stageStates[stage][static_cast<uint32_t>(state)];
        }
    };

    static uint32_t vertexCountOf(video::PrimitiveType type, uint32_t count)
    {
        switch (type) {
        case video::PrimitiveType::PointList: return count;
        case video::PrimitiveType::LineList: return 2 * count;
        case video::PrimitiveType::LineStrip: return count + 1;
        case video::PrimitiveType::TriangleList: return 3 * count;
        case video::PrimitiveType::TriangleStrip:
        case video::PrimitiveType::TriangleFan: return count + 2;
        }
        return 0;
    }

    void drawPrimitiveUP(video::VertexFormat format, video::PrimitiveType type, uint32_t primitiveCount,
                         const void* vertices, uint32_t stride) override
    {
        Submission s{format, type, primitiveCount, stride, {}, {}, {}, {}};
        const size_t size = size_t(vertexCountOf(type, primitiveCount)) * stride;
        s.bytes.resize(size);
        if (vertices && size)
            std::memcpy(s.bytes.data(), vertices, size);
        std::memcpy(s.renderStates, video::g_renderStates, sizeof(s.renderStates));
        std::memcpy(s.stageStates, video::g_textureStageStates, sizeof(s.stageStates));
        std::copy(std::begin(video::g_boundTextures), std::end(video::g_boundTextures), s.textures);
        submissions.push_back(std::move(s));
        snapshot(Op::DrawPrimitiveUP);
        RecordingDriver::drawPrimitiveUP(format, type, primitiveCount, vertices, stride);
    }
    void drawPrimitive(video::PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override
    {
        snapshot(Op::DrawPrimitive);
        RecordingDriver::drawPrimitive(type, startVertex, primitiveCount);
    }
    void drawIndexedPrimitive(video::PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                              uint32_t startIndex, uint32_t primitiveCount) override
    {
        snapshot(Op::DrawIndexedPrimitive);
        RecordingDriver::drawIndexedPrimitive(type, minIndex, vertexCount, startIndex, primitiveCount);
    }

    std::vector<Submission> submissions;
    std::vector<DrawStates> draws;

private:
    void snapshot(Op op)
    {
        DrawStates d{op, {}, {}};
        std::memcpy(d.renderStates, video::g_renderStates, sizeof(d.renderStates));
        std::memcpy(d.stageStates, video::g_textureStageStates, sizeof(d.stageStates));
        draws.push_back(d);
    }
};

// A renderer over a capturing driver and an 800 x 600 back buffer with the
// module's default states.
class Render2DTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 800;
    static constexpr int32_t kHeight = 600;

    void SetUp() override
    {
        driver = new CapturingDriver;
        video::g_driver = driver;
        video::g_driverConfig = video::DriverConfig{32, 16, 0, 0, 1, 60, nullptr};
        video::g_backBufferSize[0] = kWidth;
        video::g_backBufferSize[1] = kHeight;
        video::setRenderTarget(nullptr, nullptr);
        video::applyDefaultStates();
        renderer = new video::Render2DFFP;
        driver->clearCalls();
    }

    void TearDown() override
    {
        renderer->release();
        for (video::TextureAtlas* atlas : atlases)
            delete atlas;
        for (video::Texture* texture : textures)
            texture->release();
        video::setRenderTarget(nullptr, nullptr);
        video::g_driver = nullptr;
        delete driver;
    }

    // A texture owned by the fixture, clean so that binding follows the
    // cache alone.
    PlainTexture* texture(int32_t width = 64, int32_t height = 32)
    {
        auto* t = new PlainTexture(width, height);
        t->setDirty(false);
        textures.push_back(t);
        return t;
    }

    // An atlas of one frame over the whole texture, owned by the fixture.
    video::TextureAtlas* atlas(video::Texture* t)
    {
        auto* a = new video::TextureAtlas(t, nullptr, nullptr);
        atlases.push_back(a);
        return a;
    }

    // Frame 0 of a 64 x 32 texture set to the rectangle (0, 0)-(16, 8) with
    // coordinates 0 .. 0.25 both ways.
    video::TextureAtlas* spriteAtlas()
    {
        video::TextureAtlas* a = atlas(texture(64, 32));
        video::AtlasFrame& f = a->frames()[0];
        f.left = 0;
        f.top = 0;
        f.right = 16;
        f.bottom = 8;
        f.width = 16;
        f.height = 8;
        f.uLeft = 0.0f;
        f.vTop = 0.0f;
        f.uRight = 0.25f;
        f.vBottom = 0.25f;
        return a;
    }

    // A sprite over spriteAtlas at (10, 20), white, full alpha.
    video::Sprite sprite()
    {
        video::Sprite s(spriteAtlas());
        s.x = 10;
        s.y = 20;
        return s;
    }

    const CapturingDriver::Submission& lastSubmission() const { return driver->submissions.back(); }

    CapturingDriver* driver = nullptr;
    video::Render2DFFP* renderer = nullptr;
    std::vector<video::TextureAtlas*> atlases;
    std::vector<video::Texture*> textures;
};

} // namespace velmara::test
