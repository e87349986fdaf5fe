// The null driver's results and its device record, and the format tables.
#include "engine/video/DepthStencilSurface.h"
#include "engine/video/DriverStub.h"
#include "engine/video/IndexBuffer.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/VertexBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace velmara::video;

// Each test starts and ends with g_deviceCaps zero-filled, so whatever one stub wrote can't be
// seen by the next test, and a field the stub never sets reads as 0.
class DriverStubTest : public ::testing::Test {
protected:
    // The video module clears the record before it tries the first driver.
    void SetUp() override { std::memset(&g_deviceCaps, 0, sizeof(g_deviceCaps)); }
    void TearDown() override { std::memset(&g_deviceCaps, 0, sizeof(g_deviceCaps)); }
};

// Construction alone fills the global record with one active light and a substitute table where
// entry i holds format i. All kFormatCount entries are checked, and the format's name is printed
// on a mismatch.
TEST_F(DriverStubTest, ConstructionReportsOneLightAndEveryFormatAsItself)
{
    DriverStub stub;
    EXPECT_EQ(g_deviceCaps.maxActiveLights, 1u);
    for (uint32_t i = 0; i < kFormatCount; ++i)
        EXPECT_EQ(static_cast<uint32_t>(g_deviceCaps.formatSubstitutes[i]), i) << g_formatNames[i];
}

// With no real device behind it, initialize, beginScene and present all return true. The error
// text is null rather than an empty string, and no display modes are offered.
TEST_F(DriverStubTest, DeviceOperationsSucceedWithoutDevice)
{
    DriverStub stub;
    DriverConfig config = {32, 16, 0, 1, 1, 60, nullptr};
    EXPECT_TRUE(stub.initialize(config));
    EXPECT_TRUE(stub.isReady());
    EXPECT_TRUE(stub.beginScene());
    EXPECT_TRUE(stub.present());
    EXPECT_EQ(stub.getErrorText(), nullptr);
    EXPECT_EQ(stub.getDisplayModeCount(), 0u);
}

// Each of the four object kinds registers successfully and is then reported as registered, yet its
// handle stays at -1 because the stub assigns none.
TEST_F(DriverStubTest, RegistrationSucceedsForObjectsAndLeavesHandlesUnset)
{
    DriverStub stub;
    const int32_t size[2] = {64, 32};
    // The objects are reference counted: each is created here with one reference and given back
    // with release at the end. A count still at 1 therefore shows the stub kept no reference of
    // its own.
    auto* target = new RenderTarget(size);
    auto* surface = new DepthStencilSurface(size);
    auto* vertices = new VertexBuffer(4, false);
    auto* indices = new IndexBuffer(6);

    EXPECT_TRUE(stub.registerTexture(target));
    EXPECT_TRUE(stub.registerDepthStencilSurface(surface));
    EXPECT_TRUE(stub.registerVertexBuffer(vertices));
    EXPECT_TRUE(stub.registerIndexBuffer(indices));
    EXPECT_EQ(target->handle(), -1);
    EXPECT_EQ(surface->handle(), -1);
    EXPECT_EQ(vertices->handle(), -1);
    EXPECT_EQ(indices->handle(), -1);

    EXPECT_TRUE(stub.isTextureRegistered(target));
    EXPECT_TRUE(stub.isDepthStencilSurfaceRegistered(surface));
    EXPECT_TRUE(stub.isVertexBufferRegistered(vertices));
    EXPECT_TRUE(stub.isIndexBufferRegistered(indices));

    // Listing adds no reference: the stub holds nothing.
    std::vector<Texture*> textures;
    // The vector stays empty even with a texture registered, and the count check after it shows
    // listing took no reference.
    stub.listTextures(textures);
    EXPECT_TRUE(textures.empty());
    EXPECT_EQ(target->count(), 1u);

    // Unregistering, binding as texture and render target, and drawing all leave the count at 1.
    stub.unregisterTexture(target);
    stub.setTexture(0, target);
    stub.setRenderTarget(target, surface);
    stub.drawPrimitive(PrimitiveType::TriangleList, 0, 2);
    EXPECT_EQ(target->count(), 1u);

    // One release for each object balances the reference it was created with.
    target->release();
    surface->release();
    vertices->release();
    indices->release();
}

// Every register and query call returns false for null; the two unregister calls only have to
// return without crashing.
TEST_F(DriverStubTest, NullObjectsAreRefused)
{
    DriverStub stub;
    EXPECT_FALSE(stub.registerTexture(nullptr));
    EXPECT_FALSE(stub.registerDepthStencilSurface(nullptr));
    EXPECT_FALSE(stub.registerVertexBuffer(nullptr));
    EXPECT_FALSE(stub.registerIndexBuffer(nullptr));
    EXPECT_FALSE(stub.isTextureRegistered(nullptr));
    EXPECT_FALSE(stub.isDepthStencilSurfaceRegistered(nullptr));
    EXPECT_FALSE(stub.isVertexBufferRegistered(nullptr));
    EXPECT_FALSE(stub.isIndexBufferRegistered(nullptr));
    stub.unregisterTexture(nullptr);
    stub.unregisterVertexBuffer(nullptr);
}

TEST_F(DriverStubTest, DisplayModeRecordsStayAsTheCallerLeftThem)
{
    DriverStub stub;
    // The mode is filled with distinctive values so that any write would show. None of the three
    // getters touches it, whether asked for the current mode, index 0, or the index equal to the
    // count, which is 0 here.
    DisplayMode mode = {111, 222, 33, Format::R5G6B5};
    stub.getCurrentDisplayMode(&mode);
    stub.getDisplayMode(0, &mode);
    stub.getDisplayMode(stub.getDisplayModeCount(), &mode);
    EXPECT_EQ(mode.width, 111u);
    EXPECT_EQ(mode.height, 222u);
    EXPECT_EQ(mode.refreshRate, 33u);
    EXPECT_EQ(mode.format, Format::R5G6B5);
}

TEST_F(DriverStubTest, FactoryGivesADriverUsableThroughTheInterface)
{
    // The factory hands back an IDriver owned through the interface. Building it fills the same
    // substitute table as direct construction, checked here for A8R8G8B8.
    std::unique_ptr<IDriver> driver(createDriverStub());
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->getErrorText(), nullptr);
    EXPECT_EQ(g_deviceCaps.formatSubstitutes[static_cast<uint32_t>(Format::A8R8G8B8)], Format::A8R8G8B8);
}

TEST(FormatTables, NamesAndSizesInFormatOrder)
{
    // Spot checks of the name table by index; formatName gives null for NoFormat and for 1000, a
    // value far outside the enumeration.
    EXPECT_STREQ(g_formatNames[0], "R8G8B8");
    EXPECT_STREQ(g_formatNames[2], "X8R8G8B8");
    EXPECT_STREQ(g_formatNames[16], "L8");
    EXPECT_STREQ(g_formatNames[27], "S3TC1");
    EXPECT_STREQ(g_formatNames[34], "D16_LOCKABLE");
    EXPECT_STREQ(g_formatNames[40], "D16");
    EXPECT_STREQ(formatName(Format::A8L8), "A8L8");
    EXPECT_EQ(formatName(Format::NoFormat), nullptr);
    EXPECT_EQ(formatName(static_cast<Format>(1000)), nullptr);

    // One expected size per format in enumeration order, 41 values in all. The seven entries 27 to
    // 33, from S3TC1 on, report 0 bytes per pixel.
    const uint32_t sizes[kFormatCount] = {3, 4, 4, 2, 2, 2, 2, 1, 1, 2, 2, 4, 4, 4, 2, 1, 1, 2, 1, 2, 2,
                                          4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 2, 4, 2, 4, 4, 4, 2};
    for (uint32_t i = 0; i < kFormatCount; ++i)
        EXPECT_EQ(formatBytesPerPixel(static_cast<Format>(i)), sizes[i]) << g_formatNames[i];
    EXPECT_EQ(formatBytesPerPixel(Format::NoFormat), 0u);
    // NoFormat's value, 41, is one past D16, the name at index 40.
    EXPECT_EQ(static_cast<uint32_t>(Format::NoFormat), 41u);
}

} // namespace
