// Textures, render targets and buffers: their initial state, texel sizes,
// reference counts, and the dirty ranges of buffer locks.
#include "engine/video/DepthStencilSurface.h"
#include "engine/video/IndexBuffer.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/VertexBuffer.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace velmara::video;

// A texture whose image information the test sets itself.
class PlainTexture : public Texture {
public:
    // The flag pointer is optional. When one is given, the destructor sets it to true, which is
    // how a test sees the object deleted by its last release.
    explicit PlainTexture(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~PlainTexture() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    const char* getName() override { return "plain"; }
    // reload ignores its argument, so nothing is ever written into locked levels.
    void reload(LockedLevels*) override {}

private:
    bool* m_destroyed;
};

TEST(Texture, StartsUnregisteredDirtyAndWithoutFormat)
{
    PlainTexture texture;
    EXPECT_EQ(texture.handle(), -1);
    EXPECT_EQ(texture.width(), 0);
    EXPECT_EQ(texture.height(), 0);
    EXPECT_EQ(texture.levels(), 0u);
    EXPECT_EQ(texture.format(), Format::NoFormat);
    EXPECT_TRUE(texture.isDirty());
}

// With a size of 4 x 8 the texel sizes are 1/4 and 1/8, and the half texels are half of those.
// Once the width becomes 0, updateTexelSize leaves all four values as they were, the height ones
// included even though the height changed to 16, rather than dividing by zero.
TEST(Texture, TexelSizesFollowTheSizeAndSurviveAZeroWidth)
{
    PlainTexture texture;
    texture.imageInfo().width = 4;
    texture.imageInfo().height = 8;
    texture.updateTexelSize();
    EXPECT_FLOAT_EQ(texture.texelWidth(), 0.25f);
    EXPECT_FLOAT_EQ(texture.texelHeight(), 0.125f);
    EXPECT_FLOAT_EQ(texture.halfTexelX(), 0.125f);
    EXPECT_FLOAT_EQ(texture.halfTexelY(), 0.0625f);

    texture.imageInfo().width = 0;
    texture.imageInfo().height = 16;
    texture.updateTexelSize();
    EXPECT_FLOAT_EQ(texture.texelWidth(), 0.25f);
    EXPECT_FLOAT_EQ(texture.texelHeight(), 0.125f);
    EXPECT_FLOAT_EQ(texture.halfTexelX(), 0.125f);
    EXPECT_FLOAT_EQ(texture.halfTexelY(), 0.0625f);
}

// A new object starts with a count of 1, and addRef and release return the new count. The release
// that reaches 0 deletes the object, so texture must not be used after the second release.
TEST(Texture, LastReleaseDestroys)
{
    bool destroyed = false;
    auto* texture = new PlainTexture(&destroyed);
    EXPECT_EQ(texture->count(), 1u);
    EXPECT_EQ(texture->addRef(), 2u);
    EXPECT_EQ(texture->release(), 1u);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(texture->release(), 0u);
    EXPECT_TRUE(destroyed);
}

// A render target built from {width, height} gets one level of X8R8G8B8 and computes its texel
// sizes at once: 1/1366 across and 0.5/768 for the half texel down.
TEST(RenderTarget, OneLevelOfX8R8G8B8WithTexelSizes)
{
    const int32_t size[2] = {1366, 768};
    RenderTarget target(size);
    EXPECT_EQ(target.width(), 1366);
    EXPECT_EQ(target.height(), 768);
    EXPECT_EQ(target.levels(), 1u);
    EXPECT_EQ(target.format(), Format::X8R8G8B8);
    EXPECT_FLOAT_EQ(target.texelWidth(), 1.0f / 1366);
    EXPECT_FLOAT_EQ(target.halfTexelY(), 0.5f / 768);
    EXPECT_EQ(target.handle(), -1);
}

// getName falls back to a fixed placeholder while name() is empty. reload is called with null only
// to show that the call is tolerated.
TEST(RenderTarget, NameOrItsPlaceholder)
{
    const int32_t size[2] = {2, 2};
    RenderTarget target(size);
    EXPECT_STREQ(target.getName(), "RenderTarget - name undefined.");
    target.name() = "screen";
    EXPECT_STREQ(target.getName(), "screen");
    target.reload(nullptr);
}

TEST(DepthStencilSurface, SizeAndD16)
{
    const int32_t size[2] = {320, 200};
    DepthStencilSurface surface(size);
    EXPECT_EQ(surface.width(), 320);
    EXPECT_EQ(surface.height(), 200);
    EXPECT_EQ(surface.format(), Format::D16);
    EXPECT_EQ(surface.handle(), -1);
}

// The engine vertex is 24 bytes: position at 0, diffuse colour at 12 and texture coordinates at
// 16. The normal offset reads 0, the same as the position's. The second constructor argument makes
// the buffer dynamic.
TEST(VertexBuffer, LayoutOfTheEngineVertex)
{
    VertexBuffer buffer(3, true);
    EXPECT_EQ(buffer.vertexCount(), 3u);
    EXPECT_EQ(buffer.stride(), 24u);
    EXPECT_EQ(buffer.format(), 0x25u);
    EXPECT_TRUE(buffer.isDynamic());
    EXPECT_EQ(buffer.offsets().position, 0u);
    EXPECT_EQ(buffer.offsets().normal, 0u);
    EXPECT_EQ(buffer.offsets().diffuse, 12u);
    EXPECT_EQ(buffer.offsets().texCoords, 16u);
    EXPECT_EQ(buffer.handle(), -1);
    EXPECT_EQ(buffer.lockedVertices(), nullptr);
    EXPECT_EQ(buffer.lockedSize(), 0u);
}

TEST(VertexBuffer, LocksWidenTheDirtyRangeAndUnlockKeepsIt)
{
    VertexBuffer buffer(10, false);
    // The empty range is INT32_MAX..INT32_MIN, so the first lock's min and max simply take that
    // lock's bounds.
    EXPECT_EQ(buffer.dirtyFirst(), INT32_MAX);
    EXPECT_EQ(buffer.dirtyLast(), INT32_MIN);
    EXPECT_FALSE(buffer.isDirty());

    // lock(2, 3) returns data() + 2 and reports 3 x 24 = 72 bytes. The range is kept as the first
    // index and one past the last, here 2..5, and locked[2] is data()[4].
    Vertex* locked = buffer.lock(2, 3);
    EXPECT_EQ(locked, buffer.data() + 2);
    EXPECT_EQ(buffer.lockedSize(), 72u);
    locked[2].colour = 0xFF00FF00;  // the last vertex of the range
    // unlock clears the locked pointer and size but keeps the dirty range.
    buffer.unlock();
    EXPECT_EQ(buffer.lockedVertices(), nullptr);
    EXPECT_EQ(buffer.lockedSize(), 0u);
    EXPECT_EQ(buffer.data()[4].colour, 0xFF00FF00u);

    // lock(0, 1) widens the range to 0..5.
    buffer.lock(0, 1);
    EXPECT_EQ(buffer.dirtyFirst(), 0);
    EXPECT_EQ(buffer.dirtyLast(), 5);

    // A count of 0 runs to the last vertex.
    buffer.lock(7, 0);
    // From 7 to the end is 3 vertices, or 72 bytes, and the range end becomes 10.
    EXPECT_EQ(buffer.lockedSize(), 3u * 24u);
    EXPECT_EQ(buffer.dirtyLast(), 10);
    buffer.unlock();
    EXPECT_EQ(buffer.dirtyFirst(), 0);
    EXPECT_EQ(buffer.dirtyLast(), 10);

    // clearDirtyRange restores the empty range, so isDirty turns false.
    buffer.clearDirtyRange();
    EXPECT_FALSE(buffer.isDirty());
}

TEST(VertexBuffer, RangesOutsideTheBufferAreRefused)
{
    // lock refuses a start at or past the count and any range ending past it. That includes (1,
    // UINT32_MAX), whose start plus count wraps to 0 in 32 bits. Refused locks leave the range
    // empty, while (9, 1) ends exactly at 10 and is accepted.
    VertexBuffer buffer(10, false);
    EXPECT_EQ(buffer.lock(10, 0), nullptr);
    EXPECT_EQ(buffer.lock(8, 3), nullptr);
    EXPECT_EQ(buffer.lock(1, UINT32_MAX), nullptr);
    EXPECT_EQ(buffer.lock(UINT32_MAX, 2), nullptr);
    EXPECT_EQ(buffer.lockedVertices(), nullptr);
    EXPECT_FALSE(buffer.isDirty());
    EXPECT_NE(buffer.lock(9, 1), nullptr);

    // A zero-vertex buffer has no storage and refuses even lock(0, 0), since 0 is not below its
    // count.
    VertexBuffer empty(0, false);
    EXPECT_EQ(empty.lock(0, 0), nullptr);
    EXPECT_EQ(empty.data(), nullptr);
}

// markDirty uses the same first-to-one-past-last range: (3, 3) gives 3..6 and (1, 1) moves the
// start to 1. (4, 3) would end at 7 and (6, 0) starts at the end, so both return false and leave
// the range alone. Built from a count alone, the buffer is not dynamic.
TEST(IndexBuffer, MarkedRangesStayInsideTheBuffer)
{
    IndexBuffer buffer(6);
    EXPECT_EQ(buffer.indexCount(), 6u);
    EXPECT_FALSE(buffer.isDynamic());
    ASSERT_NE(buffer.data(), nullptr);
    EXPECT_FALSE(buffer.isDirty());
    EXPECT_TRUE(buffer.markDirty(3, 3));
    EXPECT_TRUE(buffer.markDirty(1, 1));
    EXPECT_EQ(buffer.dirtyFirst(), 1);
    EXPECT_EQ(buffer.dirtyLast(), 6);
    EXPECT_FALSE(buffer.markDirty(4, 3));
    EXPECT_FALSE(buffer.markDirty(6, 0));
    EXPECT_EQ(buffer.dirtyLast(), 6);
    buffer.clearDirtyRange();
    EXPECT_EQ(buffer.dirtyFirst(), INT32_MAX);
    EXPECT_EQ(buffer.dirtyLast(), INT32_MIN);
}

} // namespace
