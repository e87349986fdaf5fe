// Registering resources with a Direct3D 9 driver, their tables, and how
// their memory copies reach the device.
#include "engine/video/DepthStencilSurface.h"
#include "engine/video/DriverD3D9ExWin32.h"
#include "engine/video/DriverD3D9Win32.h"
#include "engine/video/IndexBuffer.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/TextureD3D9.h"
#include "engine/video/VertexBuffer.h"
#include "tests/engine/video/d3d9/D3D9TestSupport.h"

#include <cstring>

namespace velmara::video::test {

namespace {

// Generator for PatternTexture that ignores all three arguments, so every texel of every level is
// opaque red.
uint32_t solidRed(uint32_t, uint32_t, uint32_t)
{
    return 0xFFFF0000u;
}

// Level 0 red, level 1 green, level 2 blue.
uint32_t byLevel(uint32_t, uint32_t, uint32_t level)
{
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    // The modulo keeps the index inside the three-entry table for any level; a level 3 would wrap
    // back to red.
    return colours[level % 3];
}

// Fixture over a Direct3D 9Ex driver on the test window, with a helper that renders a texture and
// samples one pixel of the result.
class Resources : public D3D9WindowTest {
protected:
    // EXPECT rather than ASSERT, so a failed initialize still hands back the driver and the test
    // goes on to report its own failures.
    DriverD3D9ExWin32* start()
    {
        auto* driver = makeDriver<DriverD3D9ExWin32>();
        DriverConfig c = config();
        EXPECT_TRUE(driver->initialize(c));
        return driver;
    }

    // Draws the texture over the square [0, 64) and returns the pixel at
    // (x, y).
    uint32_t drawnTexel(IDriver* driver, Texture* texture, unsigned x, unsigned y)
    {
        // Clearing to black first means a pixel the textured quad did not cover, or covered
        // untextured, never reads as a colour left from an earlier draw.
        prepareFlatDrawing(driver, true);
        const uint32_t black = 0xFF000000;
        driver->clear(kClearColour, &black, 1.0f, 0);
        driver->setTexture(0, texture);
        drawQuad(driver, 0, 0, 64, 64, 0xFFFFFFFF);
        // Unbinding stage 0 afterwards keeps this texture from colouring the next draw, and makes
        // the next call bind again, which is when a dirty texture is uploaded.
        driver->setTexture(0, nullptr);
        auto pixels = backBuffer();
        // An empty read-back gives 0 instead of indexing an empty pixel array.
        return pixels.argb.empty() ? 0 : pixels.at(x, y);
    }
};

// Handles are table slots handed out from 0 in order; removal moves the last entry into the freed
// slot and rewrites its handle.
TEST_F(Resources, RegistrationSetsHandlesAndUnregistrationSwapsTheLastIn)
{
    auto* driver = start();
    PatternTexture& a = own(new PatternTexture(16, 16, 1, quarters));
    PatternTexture& b = own(new PatternTexture(16, 16, 1, quarters));
    PatternTexture& c = own(new PatternTexture(16, 16, 1, quarters));
    EXPECT_FALSE(driver->registerTexture(nullptr));
    EXPECT_FALSE(driver->isTextureRegistered(nullptr));
    ASSERT_TRUE(driver->registerTexture(&a));
    ASSERT_TRUE(driver->registerTexture(&b));
    ASSERT_TRUE(driver->registerTexture(&c));
    EXPECT_EQ(a.handle(), 0);
    EXPECT_EQ(b.handle(), 1);
    EXPECT_EQ(c.handle(), 2);
    // Count 2 is the creator's reference plus the one the driver's record took at registration.
    EXPECT_EQ(a.count(), 2u);  // the driver's record holds one
    // Registering again changes nothing.
    ASSERT_TRUE(driver->registerTexture(&b));
    EXPECT_EQ(b.handle(), 1);
    // Still 1 upload: a second registration of the same texture neither re-uploads nor adds a
    // reference.
    EXPECT_EQ(b.reloads, 1u);

    driver->unregisterTexture(&a);
    EXPECT_EQ(a.handle(), -1);
    EXPECT_EQ(a.count(), 1u);
    // c was in the last slot (2), so removing a from slot 0 moves c into slot 0 and its handle
    // follows; b stays at 1.
    EXPECT_EQ(c.handle(), 0);
    EXPECT_FALSE(driver->isTextureRegistered(&a));
    EXPECT_TRUE(driver->isTextureRegistered(&c));
    driver->unregisterTexture(&a);  // not registered: ignored
    driver->unregisterTexture(nullptr);

    // A wrong handle is corrected by the search; a handle of -1 is not.
    c.setHandle(1);
    EXPECT_TRUE(driver->isTextureRegistered(&c));
    EXPECT_EQ(c.handle(), 0);
    // -1 is taken as "not registered" at once, so no search runs and the handle stays -1.
    c.setHandle(-1);
    EXPECT_FALSE(driver->isTextureRegistered(&c));
    // Restores the true handle so the listing and later lookups go through the direct slot.
    c.setHandle(0);

    std::vector<Texture*> listed;
    driver->listTextures(listed);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], &c);
    EXPECT_EQ(listed[1], &b);
    // Listing adds a reference to each object: creator, driver record and the list, hence 3; the
    // loop below gives the list's back.
    EXPECT_EQ(c.count(), 3u);
    for (Texture* t : listed)
        t->release();
    destroyDriver();
    // Destroying the driver drops its references.
    EXPECT_EQ(b.count(), 1u);
    EXPECT_EQ(c.count(), 1u);
}

// Render targets register through registerTexture but fill their own table, so a full
// render-target table leaves textures unaffected.
TEST_F(Resources, RenderTargetsAndTexturesKeepSeparateTables)
{
    auto* driver = start();
    const int32_t size[2] = {8, 8};
    std::vector<RenderTarget*> targets;
    for (uint32_t i = 0; i < DriverD3D9Base::kRenderTargetCapacity; ++i) {
        targets.push_back(new RenderTarget(size));
        ASSERT_TRUE(driver->registerTexture(targets.back()));
        EXPECT_EQ(targets.back()->handle(), static_cast<int32_t>(i));
    }
    auto* extra = new RenderTarget(size);
    // Refused at capacity: the handle stays -1 and, with the count still 1, no reference was
    // taken.
    EXPECT_FALSE(driver->registerTexture(extra));
    EXPECT_EQ(extra->handle(), -1);
    EXPECT_EQ(extra->count(), 1u);
    // Textures still register, with handles of their own table.
    PatternTexture& texture = own(new PatternTexture(16, 16, 1, quarters));
    ASSERT_TRUE(driver->registerTexture(&texture));
    // Handle 0 again, because handles index the texture table, not the render-target table that
    // already holds 0 to capacity-1.
    EXPECT_EQ(texture.handle(), 0);
    EXPECT_TRUE(driver->isTextureRegistered(targets[0]));
    EXPECT_TRUE(driver->isTextureRegistered(&texture));

    std::vector<Texture*> listed;
    driver->listTextures(listed);
    // 17 is the one texture plus every render target, and listed[0] and listed[1] show the texture
    // table is listed before the render targets.
    ASSERT_EQ(listed.size(), 17u);
    EXPECT_EQ(listed[0], &texture);
    EXPECT_EQ(listed[1], targets[0]);
    for (Texture* t : listed)
        t->release();

    std::vector<DepthStencilSurface*> surfaces;
    for (uint32_t i = 0; i < DriverD3D9Base::kDepthStencilCapacity; ++i) {
        surfaces.push_back(new DepthStencilSurface(size));
        ASSERT_TRUE(driver->registerDepthStencilSurface(surfaces.back()));
    }
    auto* extraSurface = new DepthStencilSurface(size);
    EXPECT_FALSE(driver->registerDepthStencilSurface(extraSurface));
    EXPECT_FALSE(driver->isDepthStencilSurfaceRegistered(extraSurface));

    // Their last references now belong to the driver, which frees them.
    for (auto* target : targets)
        target->release();
    for (auto* surface : surfaces)
        surface->release();
    // The refused objects hold only their creator's reference, so these calls free them.
    extra->release();
    extraSurface->release();
    destroyDriver();
}

// Each texture is released right after registering, leaving the driver's record as its only owner.
TEST_F(Resources, TextureTableIsFullAtItsCapacity)
{
    auto* driver = start();
    std::vector<PatternTexture*> textures;
    for (uint32_t i = 0; i < DriverD3D9Base::kTextureCapacity; ++i) {
        textures.push_back(new PatternTexture(1, 1, 1, solidRed));
        ASSERT_TRUE(driver->registerTexture(textures.back())) << i;
        textures.back()->release();
    }
    PatternTexture& extra = own(new PatternTexture(1, 1, 1, solidRed));
    EXPECT_FALSE(driver->registerTexture(&extra));
    // Zero reloads: a registration refused for a full table uploads nothing.
    EXPECT_EQ(extra.reloads, 0u);
    // Freeing one place lets the next in.
    driver->unregisterTexture(textures[5]);
    EXPECT_TRUE(driver->registerTexture(&extra));
    // Swap-remove moves the last entry into slot 5, so the freed place is at the end and extra
    // gets capacity-1.
    EXPECT_EQ(extra.handle(), static_cast<int32_t>(DriverD3D9Base::kTextureCapacity - 1));
    driver->releaseAllResources();
    EXPECT_EQ(extra.handle(), -1);
    // releaseAllResources clears the handle and drops the driver's reference, leaving only
    // own()'s.
    EXPECT_EQ(extra.count(), 1u);
}

// Covers three upload paths, chosen by level count and by g_dynamicTexturesSupported, plus the
// re-upload of a dirty texture at bind.
TEST_F(Resources, EveryUploadPathReachesTheDevice)
{
    auto* driver = start();
    // Drawing through drawnTexel needs an open scene.
    ASSERT_TRUE(driver->beginScene());

    // One level, dynamic textures: the level itself is locked.
    ASSERT_TRUE(g_dynamicTexturesSupported);
    PatternTexture& locked = own(new PatternTexture(16, 16, 1, quarters));
    ASSERT_TRUE(driver->registerTexture(&locked));
    EXPECT_EQ(locked.lastLevelCount, 1u);
    // (56, 8) lies in the top-right quarter of the 64-pixel quad, i.e. texel (14, 2) of the 16 x
    // 16 pattern, expected green.
    EXPECT_TRUE(nearColour(drawnTexel(driver, &locked, 56, 8), 0xFF00FF00));

    // One level without dynamic textures: a system-memory surface copied in.
    g_dynamicTexturesSupported = false;
    PatternTexture& staged = own(new PatternTexture(16, 16, 1, quarters));
    ASSERT_TRUE(driver->registerTexture(&staged));
    // Clean after registration: the copy happened there, not deferred to the first bind.
    EXPECT_FALSE(staged.isDirty());
    EXPECT_TRUE(nearColour(drawnTexel(driver, &staged, 8, 56), 0xFF0000FF));
    g_dynamicTexturesSupported = true;

    // Three levels: a system-memory texture copied in whole.
    PatternTexture& mipmapped = own(new PatternTexture(16, 16, 3, byLevel));
    ASSERT_TRUE(driver->registerTexture(&mipmapped));
    EXPECT_EQ(mipmapped.lastLevelCount, 3u);
    EXPECT_FALSE(mipmapped.isDirty());
    // 16 texels stretched over 64 pixels is magnification, so sampling reads level 0, which
    // byLevel paints red.
    EXPECT_TRUE(nearColour(drawnTexel(driver, &mipmapped, 30, 30), 0xFFFF0000));

    // A changed texture is uploaded again at its next bind.
    locked.fill(0xFF00FFFF);
    locked.setDirty(true);
    EXPECT_TRUE(nearColour(drawnTexel(driver, &locked, 8, 8), 0xFF00FFFF));
    EXPECT_FALSE(locked.isDirty());
    // Two uploads: one at registration and one at this bind, triggered by the dirty flag set
    // above.
    EXPECT_EQ(locked.reloads, 2u);
    // A clean texture is not.
    drawnTexel(driver, &locked, 8, 8);
    // Still 2: binding a clean texture does not upload.
    EXPECT_EQ(locked.reloads, 2u);
}

TEST_F(Resources, TextureWithoutDeviceObjectIsBoundAsNothing)
{
    auto* driver = start();
    ASSERT_TRUE(driver->beginScene());
    // No Direct3D 9 format: creation fails, the record stays registered.
    PatternTexture& pvrtc = own(new PatternTexture(16, 16, 1, quarters, Format::PVRTC2));
    ASSERT_TRUE(driver->registerTexture(&pvrtc));
    EXPECT_TRUE(driver->isTextureRegistered(&pvrtc));
    EXPECT_EQ(pvrtc.reloads, 0u);
    // Still dirty with no reloads, since no upload ran without a device texture to receive it.
    EXPECT_TRUE(pvrtc.isDirty());
    // Binding neither uploads nor crashes; the quad is drawn untextured.
    PatternTexture& red = own(new PatternTexture(4, 4, 1, solidRed));
    ASSERT_TRUE(driver->registerTexture(&red));
    // Binding red first means that if binding pvrtc left the previous texture in place, the next
    // quad would come out red; the check below rules that out.
    drawnTexel(driver, &red, 8, 8);
    const uint32_t drawn = drawnTexel(driver, &pvrtc, 8, 8);
    EXPECT_FALSE(nearColour(drawn, 0xFFFF0000));
    EXPECT_EQ(pvrtc.reloads, 0u);

    // A render target that cannot be made is not drawn into either.
    const int32_t size[2] = {16, 16};
    RenderTarget& target = own(new RenderTarget(size));
    // The format is changed before registration so the driver's creation of the device target
    // fails.
    target.imageInfo().format = Format::PVRTC4;
    ASSERT_TRUE(driver->registerTexture(&target));
    driver->setRenderTarget(&target, nullptr);
    const uint32_t green = 0xFF00FF00;
    driver->clear(kClearColour, &green, 1.0f, 0);
    // The green clear shows up in the back buffer, so with no device target the clear was not sent
    // to the failed one.
    EXPECT_TRUE(nearColour(backBuffer().at(4, 4), 0xFF00FF00));
    driver->setRenderTarget(nullptr, nullptr);
    driver->unregisterTexture(&target);
}

// Objects with handles pointing into, or past, the driver's tables while not registered there must
// bind as nothing and not crash.
TEST_F(Resources, UnregisteredObjectsAreBoundAsNothing)
{
    auto* driver = start();
    ASSERT_TRUE(driver->beginScene());
    PatternTexture& red = own(new PatternTexture(4, 4, 1, solidRed));
    ASSERT_TRUE(driver->registerTexture(&red));
    EXPECT_TRUE(nearColour(drawnTexel(driver, &red, 8, 8), 0xFFFF0000));
    PatternTexture& stray = own(new PatternTexture(16, 16, 1, quarters));
    // The handle equals red's slot, but the slot holds red, so the lookup rejects stray.
    stray.setHandle(0);  // the handle of another texture of this driver
    EXPECT_FALSE(driver->isTextureRegistered(&stray));
    // Not red: stray was not drawn with red's device texture.
    EXPECT_FALSE(nearColour(drawnTexel(driver, &stray, 8, 8), 0xFFFF0000));
    EXPECT_EQ(stray.reloads, 0u);
    // A handle far beyond any table: this draw only has to complete.
    stray.setHandle(5000);
    drawnTexel(driver, &stray, 8, 8);
    VertexBuffer& buffer = own(new VertexBuffer(4, false));
    // No vertex or index buffer is registered in this test, so these handles name empty slots;
    // binding and drawing must still run.
    buffer.setHandle(3);
    driver->setVertexBuffer(&buffer);
    driver->drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    IndexBuffer& indices = own(new IndexBuffer(6));
    indices.setHandle(0);
    driver->setIndexBuffer(&indices);
    driver->setIndexBuffer(nullptr);
    driver->setVertexBuffer(nullptr);
}

// Runs once for a static and once for a dynamic buffer; both must pass their dirty ranges to the
// device.
TEST_F(Resources, VertexBufferDirtyRangesReachTheDevice)
{
    auto* driver = start();
    ASSERT_TRUE(driver->beginScene());
    prepareFlatDrawing(driver, false);
    for (const bool dynamic : {false, true}) {
        auto* buffer = new VertexBuffer(8, dynamic);
        // lock(first, count) exposes vertices first..first+count-1; the two quads fill vertices
        // 0-3 and 4-7.
        quadVertices(buffer->lock(0, 4), 0, 0, 32, 32, kWidth, kHeight, 0xFFFF0000);
        buffer->unlock();
        quadVertices(buffer->lock(4, 4), 64, 0, 96, 32, kWidth, kHeight, 0xFF00FF00);
        buffer->unlock();
        ASSERT_TRUE(driver->registerVertexBuffer(buffer));
        EXPECT_FALSE(buffer->isDirty());  // the whole buffer went at creation
        // The driver's record is now the only reference, so unregisterVertexBuffer at the end
        // frees the buffer.
        buffer->release();                // the driver keeps it alive

        const uint32_t black = 0xFF000000;
        driver->clear(kClearColour, &black, 1.0f, 0);
        driver->setVertexBuffer(buffer);
        // A strip of 2 triangles from vertex 0 uses vertices 0-3; the next call uses 4-7.
        driver->drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
        driver->drawPrimitive(PrimitiveType::TriangleStrip, 4, 2);
        auto pixels = backBuffer();
        EXPECT_TRUE(nearColour(pixels.at(16, 16), 0xFFFF0000));
        EXPECT_TRUE(nearColour(pixels.at(80, 16), 0xFF00FF00));

        // Only the second quad changes: its range is uploaded at the bind.
        Vertex* second = buffer->lock(4, 4);
        for (int i = 0; i < 4; ++i)
            second[i].colour = 0xFF0000FF;
        buffer->unlock();
        // Half-open range: locking 4 vertices from 4 marks [4, 8).
        EXPECT_EQ(buffer->dirtyFirst(), 4);
        EXPECT_EQ(buffer->dirtyLast(), 8);
        driver->setVertexBuffer(buffer);
        EXPECT_FALSE(buffer->isDirty());
        // After the bind the range returns to the clean sentinels, i.e. the upload at bind
        // consumed it.
        EXPECT_EQ(buffer->dirtyFirst(), VertexBuffer::kCleanFirst);
        EXPECT_EQ(buffer->dirtyLast(), VertexBuffer::kCleanLast);
        driver->clear(kClearColour, &black, 1.0f, 0);
        driver->drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
        driver->drawPrimitive(PrimitiveType::TriangleStrip, 4, 2);
        pixels = backBuffer();
        // The first quad keeps its red while the second turns blue.
        EXPECT_TRUE(nearColour(pixels.at(16, 16), 0xFFFF0000)) << dynamic;
        EXPECT_TRUE(nearColour(pixels.at(80, 16), 0xFF0000FF)) << dynamic;
        driver->setVertexBuffer(nullptr);
        driver->unregisterVertexBuffer(buffer);  // frees it
    }
}

// Index changes reach the device at the next setIndexBuffer once the range is marked dirty.
TEST_F(Resources, IndexBufferDirtyRangesReachTheDevice)
{
    auto* driver = start();
    ASSERT_TRUE(driver->beginScene());
    prepareFlatDrawing(driver, false);
    VertexBuffer& vertices = own(new VertexBuffer(8, false));
    quadVertices(vertices.lock(0, 4), 0, 0, 32, 32, kWidth, kHeight, 0xFFFF0000);
    quadVertices(vertices.lock(4, 4), 64, 0, 96, 32, kWidth, kHeight, 0xFF00FF00);
    vertices.unlock();
    IndexBuffer& indices = own(new IndexBuffer(6));
    // Two triangles over strip-ordered vertices 0-3, covering only the first quad.
    const uint16_t first[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(indices.data(), first, sizeof first);
    ASSERT_TRUE(driver->registerVertexBuffer(&vertices));
    ASSERT_TRUE(driver->registerIndexBuffer(&indices));
    EXPECT_FALSE(indices.isDirty());

    const uint32_t black = 0xFF000000;
    driver->clear(kClearColour, &black, 1.0f, 0);
    driver->setVertexBuffer(&vertices);
    driver->setIndexBuffer(&indices);
    driver->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 8, 0, 2);
    auto pixels = backBuffer();
    EXPECT_TRUE(nearColour(pixels.at(16, 16), 0xFFFF0000));
    // Black at (80, 16): vertices 4-7 are in the buffer but no index refers to them yet.
    EXPECT_TRUE(nearColour(pixels.at(80, 16), 0xFF000000));

    // The indices now pick the second quad.
    for (int i = 0; i < 6; ++i)
        indices.data()[i] = static_cast<uint16_t>(first[i] + 4);
    // Writes went straight through data(), so the whole range [0, 6) is marked dirty here for the
    // bind to upload.
    ASSERT_TRUE(indices.markDirty(0, 6));
    driver->setIndexBuffer(&indices);
    EXPECT_FALSE(indices.isDirty());
    driver->clear(kClearColour, &black, 1.0f, 0);
    driver->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 8, 0, 2);
    pixels = backBuffer();
    // Now the first quad is black and the second green, drawn through the new indices.
    EXPECT_TRUE(nearColour(pixels.at(16, 16), 0xFF000000));
    EXPECT_TRUE(nearColour(pixels.at(80, 16), 0xFF00FF00));
    driver->setIndexBuffer(nullptr);
    driver->setVertexBuffer(nullptr);
}

// Registers one object of each kind, then checks that releaseAllResources empties every table,
// clears every handle and drops every driver reference.
TEST_F(Resources, ReleasingEverythingEmptiesEveryTable)
{
    auto* driver = start();
    const int32_t size[2] = {8, 8};
    auto* texture = new PatternTexture(4, 4, 1, solidRed);
    auto* target = new RenderTarget(size);
    auto* surface = new DepthStencilSurface(size);
    auto* vertices = new VertexBuffer(4, true);
    auto* indices = new IndexBuffer(6);
    ASSERT_TRUE(driver->registerTexture(texture));
    ASSERT_TRUE(driver->registerTexture(target));
    ASSERT_TRUE(driver->registerDepthStencilSurface(surface));
    ASSERT_TRUE(driver->registerVertexBuffer(vertices));
    ASSERT_TRUE(driver->registerIndexBuffer(indices));
    const unsigned liveWithResources = platform::d3dgl::testing::liveObjectCount();
    driver->releaseAllResources();
    // Fewer live device-layer objects after the release shows the device resources went too, not
    // only the records.
    EXPECT_LT(platform::d3dgl::testing::liveObjectCount(), liveWithResources);
    EXPECT_EQ(texture->handle(), -1);
    EXPECT_EQ(target->handle(), -1);
    EXPECT_EQ(surface->handle(), -1);
    EXPECT_EQ(vertices->handle(), -1);
    EXPECT_EQ(indices->handle(), -1);
    EXPECT_FALSE(driver->isVertexBufferRegistered(vertices));
    EXPECT_FALSE(driver->isIndexBufferRegistered(indices));
    EXPECT_FALSE(driver->isDepthStencilSurfaceRegistered(surface));
    // Count 1 for each: only the creator's reference remains, and releasing it here frees the
    // object.
    for (Unknown* object : std::initializer_list<Unknown*>{texture, target, surface, vertices, indices}) {
        EXPECT_EQ(object->count(), 1u);
        object->release();
    }
    // Objects whose last reference is the driver's go with the driver.
    texture = new PatternTexture(4, 4, 1, solidRed);
    ASSERT_TRUE(driver->registerTexture(texture));
    // Now only the driver holds the texture, so destroyDriver frees it together with the device.
    texture->release();
    destroyDriver();
    EXPECT_FALSE(platform::d3dgl::testing::hasDevice());
}

} // namespace

} // namespace velmara::video::test
